// The windows beside the main window (help, curve): not modal, and closing
// one only hides it.
#pragma once

#include <QWidget>

namespace moskelt::ui {

// Closing the window hides it and keeps it for the next showing, and never
// ends the program, even when it is the last window open.
inline void makeSideWindow(QWidget& window)
{
    window.setAttribute(Qt::WA_QuitOnClose, false);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
}

// Shows the window where it was last left, in front and active, without
// making it modal; one already open only comes to the front.
inline void showSideWindow(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace moskelt::ui

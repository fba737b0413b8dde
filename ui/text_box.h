// The multi-line text boxes of both windows: long lines wrap at the box's
// width, there are no scroll bars, and Tab moves on to the next control.
#pragma once

#include <QPlainTextEdit>

inline void configureTextBox(QPlainTextEdit& box)
{
    box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setTabChangesFocus(true);
}

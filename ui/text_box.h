// The multi-line text boxes of both windows: long lines wrap at the box's
// width, there are no scroll bars, and Tab moves on to the next control.
#pragma once

#include <QPalette>
#include <QPlainTextEdit>

namespace moskelt::ui {

inline void configureTextBox(QPlainTextEdit& box)
{
    box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setTabChangesFocus(true);
}

// A box the user reads but cannot change, which still shows that it has the
// focus as an editable box does: a caret that the keys move and select with.
inline void makeReadOnlyWithCaret(QPlainTextEdit& box)
{
    box.setReadOnly(true);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

// The selection is drawn only while the box has the focus, and comes back
// with it: a box without the focus looks as if nothing were selected.
inline void hideSelectionWithoutFocus(QPlainTextEdit& box)
{
    // A box without the focus draws its selection in the inactive colours.
    QPalette palette = box.palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, palette.brush(QPalette::Inactive, QPalette::Base));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText, palette.brush(QPalette::Inactive, QPalette::Text));
    box.setPalette(palette);
}

} // namespace moskelt::ui

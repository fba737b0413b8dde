// Return and Enter press a focused button, as Space does.
#pragma once

class QAbstractButton;

namespace moskelt::ui {

// From now on, Return or Enter (not their auto-repeat) on the focused button
// clicks it, as people used to classic dialog programs expect.
void pressOnReturn(QAbstractButton& button);

} // namespace moskelt::ui

// The one place where a command runs and whatever it raised reaches the error box.
#pragma once

#include <functional>

class QWidget;

namespace moskelt::ui {

class ErrorBox;

// Runs command; a failure ends it where it is and its message is shown in the
// error box. Nothing it raises travels on into Qt's event loop, which cannot
// carry exceptions. Returns whether the command finished without failing.
bool runCommand(const std::function<void()>& command, const ErrorBox& errorBox, QWidget* parent);

} // namespace moskelt::ui

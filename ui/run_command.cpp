// Running a command and showing its failure.
#include "ui/run_command.h"

#include "ui/error_box.h"

#include "engine/parse_int_text.h"

#include <QString>
#include <exception>

namespace moskelt::ui {

bool runCommand(const std::function<void()>& command, const ErrorBox& errorBox, QWidget* parent)
{
    try {
        command();
        return true;
    } catch (const moskelt::engine::ConversionError& failure) {
        // what() would end at a NUL in the rejected text; the message goes on.
        const std::string& message = failure.Message();
        errorBox.show(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())), parent);
    } catch (const std::exception& failure) {
        errorBox.show(QString::fromUtf8(failure.what()), parent);
    } catch (...) {
        // Only standard exceptions are raised here; anything else still must
        // not reach the event loop, and it carries no message to show.
        errorBox.show(QString(), parent);
    }
    return false;
}

} // namespace moskelt::ui

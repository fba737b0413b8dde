// Return and Enter on a focused button.
#include "ui/return_presses_button.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace moskelt::ui {

namespace {

class ReturnPressesButton : public QObject {
public:
    explicit ReturnPressesButton(QAbstractButton& button) : QObject(&button), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the keypad carries the keypad modifier; any other modifier makes it another key.
        const bool plainKey = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || !plainKey)
            return QObject::eventFilter(watched, event);
        // Held down, the key would run the command over and over.
        if (!key->isAutoRepeat())
            button_.click();
        return true;
    }

private:
    QAbstractButton& button_;
};

} // namespace

void pressOnReturn(QAbstractButton& button)
{
    button.installEventFilter(new ReturnPressesButton(button));
}

} // namespace moskelt::ui

// The help window: layout, showing and hiding.
#include "ui/help_window.h"

#include "ui/designed_font.h"
#include "ui/help_text.h"
#include "ui/return_presses_button.h"
#include "ui/side_window.h"
#include "ui/text_box.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace moskelt::ui {

namespace {

// Designed outer rectangle 203,119 545x414; a classic frame takes 8 px across and 27 px down.
constexpr QPoint designedPosition{203, 119};
constexpr QSize designedClientSize{537, 387};

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setUpWindow();
    createComponents();
    connectCommands();
}

void TForm2::setUpWindow()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Help"));
    makeSideWindow(*this);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    setFont(designedFont(QStringLiteral("MS Sans Serif"), 11));

    move(designedPosition);
    resize(designedClientSize);
}

void TForm2::createComponents()
{
    // Fixed places: resizing the window leaves the controls where they are.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 513, 337);
    configureTextBox(*Memo1);
    Memo1->setPlainText(helpTextLines().join(QLatin1Char('\n')));

    Button1 = new QPushButton(QStringLiteral("Close Window"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(184, 352, 153, 25);
    pressOnReturn(*Button1);

    setTabOrder(Memo1, Button1);
}

void TForm2::connectCommands()
{
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

void TForm2::showHelp()
{
    showSideWindow(*this);
}

void TForm2::Button1Click()
{
    hide();
}

} // namespace moskelt::ui

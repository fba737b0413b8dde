// The main window's components, placed where the layout puts them. Positions
// are fixed pixels: the controls keep their place when the window is resized.
#include "ui/main_window.h"

#include "ui/designed_font.h"
#include "ui/return_presses_button.h"
#include "ui/text_box.h"

#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace moskelt::ui {

namespace {

template <typename Widget>
Widget* place(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// A label sits where designed and is at least as wide as designed; where the
// designed font is missing and its stand-in is wider, the label grows to its
// text rather than cutting it off.
QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height,
              const QFont* font = nullptr)
{
    auto* shown = place(new QLabel(caption, parent), name, left, top, width, height);
    if (font != nullptr)
        shown->setFont(*font);
    if (shown->sizeHint().width() > width)
        shown->resize(shown->sizeHint().width(), height);
    return shown;
}

QFrame* panel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* frame = place(new QFrame(parent), name, left, top, width, height);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(1);
    return frame;
}

// A multi-line box that wraps long lines at its width and has no scroll bars.
QPlainTextEdit* memo(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* box = place(new QPlainTextEdit(parent), name, left, top, width, height);
    configureTextBox(*box);
    // Lines are broken where the box's edge falls. Looking for a word boundary
    // first costs time that grows with the square of a line's length: a long
    // unbroken paste would freeze the window for minutes.
    box->setWordWrapMode(QTextOption::WrapAnywhere);
    hideSelectionWithoutFocus(*box);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int top)
{
    auto* shown = place(new QPushButton(caption, parent), name, 24, top, 97, 33);
    pressOnReturn(*shown);
    return shown;
}

QString initialInput()
{
    QStringList lines;
    for (int type = 1; type <= 10; ++type)
        lines << QString::number(type) + QLatin1Char(',');
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void TForm1::createComponents()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Moskelt Analysis"));
    setFont(designedFont(QStringLiteral("System"), 13));
    // A client area of 556 x 400 gives the outer 572 x 439 under a frame of
    // 8 pixels at the sides and bottom and a 31-pixel title bar.
    resize(556, 400);
    move(200, 99);

    const QFont headingFont = designedFont(QStringLiteral("Tahoma"), 19);
    Label4 = label(this, "Label4", QStringLiteral("Input"), 24, 8, 46, 23, &headingFont);
    Label5 = label(this, "Label5", QStringLiteral("Type No., Frequency"), 24, 40, 134, 16);
    Label6 = label(this, "Label6", QStringLiteral("Result"), 204, 8, 51, 23, &headingFont);
    Label7 = label(this, "Label7", QStringLiteral("Tests, different types"), 204, 40, 137, 16);

    Memo1 = memo(this, "Memo1", 24, 64, 153, 321);
    Memo1->setPlainText(initialInput());
    Memo2 = memo(this, "Memo2", 200, 64, 169, 321);
    makeReadOnlyWithCaret(*Memo2);

    Panel7 = panel(this, "Panel7", 392, 8, 145, 89);
    Label1 = label(Panel7, "Label1", QStringLiteral("Average"), 48, 8, 53, 16);
    EdWDH = place(new QLineEdit(QStringLiteral("1"), Panel7), "EdWDH", 48, 28, 41, 24);
    Label2 = label(Panel7, "Label2", QStringLiteral("series"), 48, 56, 41, 16);

    Panel6 = panel(this, "Panel6", 392, 104, 145, 65);
    Label3 = label(Panel6, "Label3", QStringLiteral("Randseed ="), 40, 16, 78, 16);
    Lbrandseed = label(Panel6, "Lbrandseed", QStringLiteral("0"), 40, 40, 8, 16);

    Panel5 = panel(this, "Panel5", 392, 176, 145, 209);
    BnCalculate = button(Panel5, "BnCalculate", QStringLiteral("Calculate"), 8);
    BnRand = button(Panel5, "BnRand", QStringLiteral("Randomize"), 48);
    BnSave = button(Panel5, "BnSave", QStringLiteral("Save"), 88);
    BnHelp = button(Panel5, "BnHelp", QStringLiteral("Help"), 128);
    BnQuit = button(Panel5, "BnQuit", QStringLiteral("Exit Program"), 168);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    configureSaveDialog(*SaveDialog1);
}

void TForm1::setTabOrders()
{
    // The boxes first, then the command panel (Calculate, Save, Exit Program,
    // Randomize, Help), then the repetitions panel; the seed panel holds
    // nothing that takes the focus.
    QWidget* const order[] = {Memo1, Memo2, BnCalculate, BnSave, BnQuit, BnRand, BnHelp, EdWDH};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

} // namespace moskelt::ui

// Tests of the main window's layout: every component where the design puts it,
// with its caption, contents, font and settings, and the window around them.
#include "tests/ui/no_window_left_open.h"
#include "tests/ui/main_window_fixture.h"

#include <QFileDialog>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

using namespace moskelt::ui;

// Qt Test runs each private slot as a test. Each _data slot feeds its test rows, tagged by name.
class MainWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void componentsSitWhereDesigned_data();
    void componentsSitWhereDesigned();
    void windowStartsAtItsDesignedPlace();
    void controlsKeepTheirPlaceWhenResized();
    void boxesWrapWithoutScrollBars();
    void tabFollowsTheDesignedOrder();
    void boxesShowTheFocus_data();
    void boxesShowTheFocus();
};

namespace {

// The two boxes of the main window, by name, each holding two lines.
void addBoxRows()
{
    // The data tag is the box's objectName, which the test passes to filledBoxWithoutTheFocus.
    QTest::addColumn<QString>("box");
    QTest::newRow("input box") << "Memo1";
    QTest::newRow("result box") << "Memo2";
}

// The named box holding two lines, in the active window, with the focus in
// the repetitions field; nothing when the window could not be activated. The
// caret does not blink, so it is drawn whenever a box has the focus.
QPlainTextEdit* filledBoxWithoutTheFocus(MainWindowFixture& window, const QString& name)
{
    // This is set before any box gets the focus, so grabbed pictures taken at different moments
    // can be compared.
    QApplication::setCursorFlashTime(0);
    auto* box = window.form->findChild<QPlainTextEdit*>(name);
    window.form->activateWindow();
    // A missing box or an inactive window gives nullptr, and the caller's QVERIFY then fails.
    if (box == nullptr || !QTest::qWaitForWindowActive(window.form.get()))
        return nullptr;
    // The second line makes Shift+End from the top select only "1;1".
    box->setPlainText(QStringLiteral("1;1\n2;2"));
    window.form->EdWDH->setFocus();
    // qWaitFor polls until the field has the focus or its timeout passes.
    return QTest::qWaitFor([&] { return window.form->EdWDH->hasFocus(); }) ? box : nullptr;
}

QImage picture(QWidget* widget)
{
    // grab() paints the widget as it currently looks, including caret and selection.
    return widget->grab().toImage();
}

} // namespace

void MainWindowLayoutTest::cleanup()
{
    verifyNoWindowLeftOpen();
}

void MainWindowLayoutTest::componentsSitWhereDesigned_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");

    // Ten lines, "1," to "10,", each with an empty frequency.
    const QString initialInput = QStringLiteral("1,\n2,\n3,\n4,\n5,\n6,\n7,\n8,\n9,\n10,");
    // name, kind, parent, left, top, width, height, text, font
    QTest::newRow("Label4") << "QLabel"
                            << "Form1" << QRect(24, 8, 46, 23) << "Input"
                            << "Tahoma" << 19;
    QTest::newRow("Label5") << "QLabel"
                            << "Form1" << QRect(24, 40, 134, 16) << "Type No., Frequency"
                            << "System" << 13;
    QTest::newRow("Label6") << "QLabel"
                            << "Form1" << QRect(204, 8, 51, 23) << "Result"
                            << "Tahoma" << 19;
    QTest::newRow("Label7") << "QLabel"
                            << "Form1" << QRect(204, 40, 137, 16) << "Tests, different types"
                            << "System" << 13;
    QTest::newRow("Memo1") << "QPlainTextEdit"
                           << "Form1" << QRect(24, 64, 153, 321) << initialInput << "System" << 13;
    QTest::newRow("Memo2") << "QPlainTextEdit"
                           << "Form1" << QRect(200, 64, 169, 321) << ""
                           << "System" << 13;
    QTest::newRow("Panel7") << "QFrame"
                            << "Form1" << QRect(392, 8, 145, 89) << ""
                            << "System" << 13;
    QTest::newRow("Label1") << "QLabel"
                            << "Panel7" << QRect(48, 8, 53, 16) << "Average"
                            << "System" << 13;
    QTest::newRow("EdWDH") << "QLineEdit"
                           << "Panel7" << QRect(48, 28, 41, 24) << "1"
                           << "System" << 13;
    QTest::newRow("Label2") << "QLabel"
                            << "Panel7" << QRect(48, 56, 41, 16) << "series"
                            << "System" << 13;
    QTest::newRow("Panel6") << "QFrame"
                            << "Form1" << QRect(392, 104, 145, 65) << ""
                            << "System" << 13;
    QTest::newRow("Label3") << "QLabel"
                            << "Panel6" << QRect(40, 16, 78, 16) << "Randseed ="
                            << "System" << 13;
    // The designed width of 8 fits "0". Longer seeds widen the label, as checked in
    // componentsSitWhereDesigned.
    QTest::newRow("Lbrandseed") << "QLabel"
                                << "Panel6" << QRect(40, 40, 8, 16) << "0"
                                << "System" << 13;
    QTest::newRow("Panel5") << "QFrame"
                            << "Form1" << QRect(392, 176, 145, 209) << ""
                            << "System" << 13;
    QTest::newRow("BnCalculate") << "QPushButton"
                                 << "Panel5" << QRect(24, 8, 97, 33) << "Calculate"
                                 << "System" << 13;
    QTest::newRow("BnRand") << "QPushButton"
                            << "Panel5" << QRect(24, 48, 97, 33) << "Randomize"
                            << "System" << 13;
    QTest::newRow("BnSave") << "QPushButton"
                            << "Panel5" << QRect(24, 88, 97, 33) << "Save"
                            << "System" << 13;
    QTest::newRow("BnHelp") << "QPushButton"
                            << "Panel5" << QRect(24, 128, 97, 33) << "Help"
                            << "System" << 13;
    QTest::newRow("BnQuit") << "QPushButton"
                            << "Panel5" << QRect(24, 168, 97, 33) << "Exit Program"
                            << "System" << 13;
}

// The text a component shows, whatever its kind.
static QString shownText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(widget))
        return box->toPlainText();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return QString();
}

void MainWindowLayoutTest::componentsSitWhereDesigned()
{
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);

    MainWindowFixture window;
    // currentDataTag() is the row's name, so each row finds its own component.
    const auto* widget = window.form->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget != nullptr);
    // The exact class name is compared, so a subclass would fail the row.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    // The parent is checked by objectName, which tells the window "Form1" apart from the panels.
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // In the designed face, or Tahoma standing in for it, every caption fits its designed width.
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= geometry.width(),
                 qPrintable(QFontInfo(label->font()).family()));
        // The label grows only by what drawing the caption needs beyond that, and never cuts it off.
        QCOMPARE(label->pos(), geometry.topLeft());
        QCOMPARE(label->height(), geometry.height());
        // The width is the larger of the designed width and the size hint. For example, a label
        // designed 8 wide keeps 8 if its hint is smaller.
        QCOMPARE(label->width(), std::max(geometry.width(), label->sizeHint().width()));
    } else {
        // Every other component keeps its designed geometry exactly.
        QCOMPARE(widget->geometry(), geometry);
    }
    QVERIFY(widget->isVisible());
    QCOMPARE(shownText(widget), text);
    // The font's own family and pixel size are compared, not the face the system resolved for it.
    QCOMPARE(widget->font().family(), family);
    QCOMPARE(widget->font().pixelSize(), pixelSize);
    // QLabel also inherits QFrame, so the kind check limits the panel style checks to the plain
    // frames.
    if (const auto* frame = qobject_cast<const QFrame*>(widget); frame && kind == QLatin1String("QFrame")) {
        QCOMPARE(frame->frameShape(), QFrame::Panel);
        QCOMPARE(frame->frameShadow(), QFrame::Raised);
    }
}

void MainWindowLayoutTest::windowStartsAtItsDesignedPlace()
{
    MainWindowFixture window;
    TForm1& form = *window.form;
    QCOMPARE(form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Moskelt Analysis"));
    // frameGeometry includes the title bar and border, so this is where the whole window starts.
    QCOMPARE(form.frameGeometry().topLeft(), QPoint(200, 99));
    QCOMPARE(form.size(), QSize(556, 400));
    // Different minimum and maximum sizes mean the window can be resized.
    QVERIFY(form.minimumSize() != form.maximumSize());
    for (const QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Child windows such as the save dialog lie outside the form's rect and are skipped.
        if (!child->isWindow())
            QVERIFY2(form.rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
    const auto* dialog = form.findChild<QFileDialog*>(QStringLiteral("SaveDialog1"));
    QVERIFY(dialog != nullptr);
    // The save dialog exists as a child from the start but stays hidden.
    QVERIFY(!dialog->isVisible());
}

void MainWindowLayoutTest::controlsKeepTheirPlaceWhenResized()
{
    MainWindowFixture window;
    // findChildren is recursive, so controls inside the panels are included.
    const QList<QWidget*> controls = window.form->findChildren<QWidget*>();
    QList<QRect> before;
    for (const QWidget* control : controls)
        before << control->geometry();
    window.form->resize(800, 600);
    // The window system may apply the resize later, so the size is polled.
    QTRY_COMPARE(window.form->size(), QSize(800, 600));
    // The list and the saved rects share one order, so index i pairs each control with its earlier
    // geometry.
    for (qsizetype i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry(), before[i]);
}

void MainWindowLayoutTest::boxesWrapWithoutScrollBars()
{
    MainWindowFixture window;
    for (const QPlainTextEdit* box : {window.form->Memo1, window.form->Memo2}) {
        QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    QVERIFY(!window.form->Memo1->isReadOnly());
    // Only the input box is editable; the result box is read-only.
    QVERIFY(window.form->Memo2->isReadOnly());
}

void MainWindowLayoutTest::tabFollowsTheDesignedOrder()
{
    MainWindowFixture window;
    TForm1& form = *window.form;
    form.activateWindow();
    form.Memo1->setFocus();
    QTRY_VERIFY(form.Memo1->hasFocus());
    // The list ends back at Memo1, so Tab cycles through every control once.
    const QList<QWidget*> expected{form.Memo2,  form.BnCalculate, form.BnSave, form.BnQuit,
                                   form.BnRand, form.BnHelp,      form.EdWDH,  form.Memo1};
    for (QWidget* next : expected) {
        // The key goes to whatever has the focus now, as a real Tab would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void MainWindowLayoutTest::boxesShowTheFocus_data()
{
    addBoxRows();
}

void MainWindowLayoutTest::boxesShowTheFocus()
{
    QFETCH(QString, box);
    MainWindowFixture window;
    QPlainTextEdit* shown = filledBoxWithoutTheFocus(window, box);
    QVERIFY(shown != nullptr);
    // This is the picture with the text shown but no caret.
    const QImage withoutFocus = picture(shown);

    shown->setFocus();
    QTRY_VERIFY(shown->hasFocus());
    const QImage withFocus = picture(shown);
    QVERIFY2(withFocus != withoutFocus, "the box looks the same with the focus as without it");
    // The caret moves with the keys and selects with Shift, read-only or not.
    QTest::keyClick(shown, Qt::Key_End, Qt::ShiftModifier);
    // The selection runs from the caret at the start to the end of the first line.
    QCOMPARE(shown->textCursor().selectedText(), QStringLiteral("1;1"));
    const QImage selected = picture(shown);
    QVERIFY(selected != withFocus);

    // Without the focus the selection is not drawn, but it is kept for when the focus returns.
    window.form->EdWDH->setFocus();
    QTRY_VERIFY(!shown->hasFocus());
    // With no caret and no selection drawn, the box must look exactly as before it got the focus.
    QVERIFY2(picture(shown) == withoutFocus, "the selection still shows without the focus");
    shown->setFocus();
    QTRY_VERIFY(shown->hasFocus());
    // The kept selection and the caret are drawn again, pixel for pixel.
    QVERIFY(picture(shown) == selected);
    // Closing the window lets cleanup find no window left open.
    window.form->close();
}

QTEST_MAIN(MainWindowLayoutTest)
#include "main_window_layout_test.moc"

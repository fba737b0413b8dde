// A main window for tests: error boxes are recorded instead of shown, the
// clock is fixed, and a test can act whenever the calculation lets events through.
#pragma once

#include "ui/main_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace moskelt::ui {

struct RecordedErrorBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
};

class MainWindowFixture {
public:
    // adjustServices may replace further services, such as the save dialog.
    explicit MainWindowFixture(const std::function<void(WindowServices&)>& adjustServices = {})
    {
        WindowServices services;
        services.processPendingEvents = [this] {
            QCoreApplication::processEvents();
            ++pendingEventCalls;
            if (duringCalculation)
                duringCalculation(pendingEventCalls);
        };
        services.presentErrorBox = [this](QMessageBox& box) {
            errorBoxes.push_back(
                {box.text(), box.windowTitle(), box.icon(), box.standardButtons(), box.windowModality()});
        };
        services.clock = [this] { return clock; };
        services.presentContextMenu = [this](QMenu& menu, const QPoint&) {
            if (contextMenu)
                contextMenu(menu);
        };
        services.presentPictureDialog = [this](QFileDialog& dialog) -> std::optional<QString> {
            return pictureDialog ? pictureDialog(dialog) : std::nullopt;
        };
        if (adjustServices)
            adjustServices(services);
        form = std::make_unique<TForm1>(services);
        form->show();
        // The boxes wrap at their real width only once the window has been
        // laid out: a test on a window never shown would prove nothing.
        QVERIFY2(QTest::qWaitForWindowExposed(form.get()), "the main window was not exposed");
    }

    // Types the list into the input box, one line per entry.
    void setInput(const QStringList& lines) const { form->Memo1->setPlainText(lines.join(QLatin1Char('\n'))); }

    // The result box's lines, without the empty line after the last line break.
    QStringList resultLines() const
    {
        QStringList lines = form->Memo2->toPlainText().split(QLatin1Char('\n'));
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QStringList calculate()
    {
        form->BnCalculate->click();
        return resultLines();
    }

    std::unique_ptr<TForm1> form;
    std::vector<RecordedErrorBox> errorBoxes;
    moskelt::engine::TimeOfDay clock{12, 34, 56, 789};
    int pendingEventCalls = 0;
    // Called with the number of the call, counting from 1, right after the
    // waiting events were processed.
    std::function<void(int)> duringCalculation;
    // Gets a context menu instead of the user; may trigger one of its entries.
    std::function<void(QMenu&)> contextMenu;
    // Answers the picture dialog: a full path, or nothing for Cancel.
    std::function<std::optional<QString>(QFileDialog&)> pictureDialog;
};

} // namespace moskelt::ui

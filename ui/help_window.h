// The help window: a page of explanations and a button that hides it again.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace moskelt::ui {

class TForm2 : public QWidget {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

    // The main window's Help command: show where it was last left, in front and active, not modal.
    void showHelp();

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;

public slots:
    void Button1Click();

private:
    void setUpWindow();
    void createComponents();
    void connectCommands();
};

} // namespace moskelt::ui

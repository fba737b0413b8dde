// The Curve window: the result box's curve drawn as a chart, which can be
// saved as an SVG, PNG or PDF picture.
#pragma once

#include "ui/error_box.h"
#include "ui/save_dialog.h"

#include "plot/chart_data.h"
#include "textfile/text_file_writer.h"

#include <QWidget>

class QChartView;
class QFileDialog;
class QPushButton;

namespace moskelt::plot {
class CurveChart;
}

namespace moskelt::ui {

// What the Curve window takes from the platform; tests replace these.
struct CurveWindowServices {
    ErrorBox::Presenter presentErrorBox = ErrorBox::execModal;
    SaveDialogPresenter presentPictureDialog = execSaveDialog;
    // Empty: every byte is written in one go.
    moskelt::textfile::WriteBytesFunction writeBytes;
};

class CurveWindow : public QWidget {
    Q_OBJECT

public:
    explicit CurveWindow(CurveWindowServices services = {}, QWidget* parent = nullptr);

    // Shows the window where it was last left, in front and active, not modal.
    void showCurveWindow();

    // Draws this chart from now on; a hidden window draws it when shown.
    void setChart(moskelt::plot::ChartData data);

    // The chart as drawn now (nothing before the window was first shown).
    moskelt::plot::CurveChart* chart() const;

    QChartView* chartView = nullptr;
    QPushButton* savePictureButton = nullptr;
    QFileDialog* pictureDialog = nullptr;

public slots:
    void savePictureClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setUpWindow();
    void createComponents();
    void connectCommands();
    void drawChart();
    void savePicture();

    CurveWindowServices services_;
    ErrorBox errorBox_;
    moskelt::plot::ChartData data_;
    bool chartStale_ = true;
    QString previousPicturePath_;
};

} // namespace moskelt::ui

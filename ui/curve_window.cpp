// The Curve window: layout, drawing, showing and saving the picture.
#include "ui/curve_window.h"

#include "ui/run_command.h"
#include "ui/side_window.h"

#include "plot/curve_chart.h"
#include "plot/picture.h"

#include <QChartView>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace moskelt::ui {

namespace {

constexpr QSize designedSize{720, 540};

constexpr QLatin1String svgFilter("SVG picture (*.svg)");
constexpr QLatin1String pngFilter("PNG picture (*.png)");
constexpr QLatin1String pdfFilter("PDF document (*.pdf)");

moskelt::plot::PictureFormat formatOfFilter(const QString& filter)
{
    if (filter == pngFilter)
        return moskelt::plot::PictureFormat::Png;
    if (filter == pdfFilter)
        return moskelt::plot::PictureFormat::Pdf;
    return moskelt::plot::PictureFormat::Svg;
}

} // namespace

CurveWindow::CurveWindow(CurveWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(std::move(services)), errorBox_(services_.presentErrorBox)
{
    setUpWindow();
    createComponents();
    connectCommands();
}

void CurveWindow::setUpWindow()
{
    setObjectName(QStringLiteral("CurveWindow"));
    setWindowTitle(QStringLiteral("Curve"));
    makeSideWindow(*this);
    resize(designedSize);
}

void CurveWindow::createComponents()
{
    chartView = new QChartView(this);
    chartView->setObjectName(QStringLiteral("chartView"));
    chartView->setRenderHint(QPainter::Antialiasing);

    savePictureButton = new QPushButton(QStringLiteral("Save Picture..."), this);
    savePictureButton->setObjectName(QStringLiteral("savePictureButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(savePictureButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chartView, 1);
    layout->addLayout(buttons);

    pictureDialog = new QFileDialog(this);
    pictureDialog->setObjectName(QStringLiteral("pictureDialog"));
    configureSaveDialog(*pictureDialog);
    pictureDialog->setNameFilters({svgFilter, pngFilter, pdfFilter});
    pictureDialog->setDefaultSuffix(QStringLiteral("svg"));
}

void CurveWindow::connectCommands()
{
    connect(savePictureButton, &QPushButton::clicked, this, &CurveWindow::savePictureClick);
    // A name typed without an extension gets the one of the chosen format.
    connect(pictureDialog, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        pictureDialog->setDefaultSuffix(moskelt::plot::pictureSuffix(formatOfFilter(filter)));
    });
}

void CurveWindow::showCurveWindow()
{
    showSideWindow(*this);
}

void CurveWindow::setChart(moskelt::plot::ChartData data)
{
    data_ = std::move(data);
    chartStale_ = true;
    // A hidden window draws nothing until it is shown.
    if (isVisible())
        drawChart();
}

moskelt::plot::CurveChart* CurveWindow::chart() const
{
    return qobject_cast<moskelt::plot::CurveChart*>(chartView->chart());
}

void CurveWindow::showEvent(QShowEvent* event)
{
    if (chartStale_)
        drawChart();
    QWidget::showEvent(event);
}

void CurveWindow::drawChart()
{
    // The view hands back the chart it showed; it goes now.
    QChart* previous = chartView->chart();
    chartView->setChart(new moskelt::plot::CurveChart(data_));
    delete previous;
    chartStale_ = false;
}

void CurveWindow::savePictureClick()
{
    runCommand([this] { savePicture(); }, errorBox_, this);
}

void CurveWindow::savePicture()
{
    const std::optional<QString> path =
        chooseFileName(*pictureDialog, services_.presentPictureDialog, previousPicturePath_);
    if (!path)
        return;
    // The name's extension decides; a name without a known one takes the chosen filter's format.
    const moskelt::plot::PictureFormat format =
        moskelt::plot::pictureFormatOf(*path).value_or(formatOfFilter(pictureDialog->selectedNameFilter()));
    // The picture is drawn for a printed page, as moskelt-curve's are.
    moskelt::textfile::writeTextFile(*path, moskelt::plot::renderFigure(data_, format), services_.writeBytes);
}

} // namespace moskelt::ui

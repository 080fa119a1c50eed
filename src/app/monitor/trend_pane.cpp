/*
 * Draws the curves kept by monitor::TrendBuffer in a Qt chart. addCurve and addValues feed the
 * buffer, timed by the pane's own clock; a timer calls redrawIfDue, which rebuilds series and axes
 * only when the number of curves changed and then replaces each series' points. The buttons act on
 * the buffer and the view, and keys zoom and pan the chart.
 */
#include "app/monitor/trend_pane.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineSeries>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "app/qt_operator.h"
#include "app/qt_text.h"
#include "app/ui_services.h"
#include "model/file_io.h"
#include "model/texts.h"
#include "monitor/record_file.h"

namespace korvex::app {

namespace {
// Points drawn per curve at most; the buffer thins longer curves.
constexpr std::size_t kMostDrawnPoints = 2000;
}  // namespace

TrendPane::TrendPane(QWidget* parent, UiServices& ui)
    : QWidget(parent),
      ui_(ui),
      chart_(new QChart),
      view_(new QChartView(chart_, this)),
      pause_(new QPushButton(qtext(texts::TrendPause), this)),
      savePicture_(new QPushButton(qtext(texts::SavePicture), this)),
      saveData_(new QPushButton(qtext(texts::SaveData), this)),
      timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("trendPane"));
    // Point times are milliseconds since the pane was made; the chart shows them as seconds.
    clock_.start();
    chart_->setTitle(qtext(texts::TrendPane));
    chart_->legend()->setAlignment(Qt::AlignBottom);
    view_->setRubberBand(QChartView::RectangleRubberBand);
    view_->setMinimumHeight(220);
    pause_->setObjectName(QStringLiteral("trendPauseButton"));
    savePicture_->setObjectName(QStringLiteral("trendSavePictureButton"));
    saveData_->setObjectName(QStringLiteral("trendSaveDataButton"));
    connect(pause_, &QPushButton::clicked, this, &TrendPane::onPause);
    connect(savePicture_, &QPushButton::clicked, this, &TrendPane::onSavePicture);
    connect(saveData_, &QPushButton::clicked, this, &TrendPane::onSaveData);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pause_);
    buttons->addStretch(1);
    buttons->addWidget(savePicture_);
    buttons->addWidget(saveData_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);

    // The timer runs even while the pane is hidden; redrawIfDue returns early unless the buffer
    // says a redraw is due.
    timer_->setInterval(static_cast<int>(monitor::kTrendRedrawMs));
    connect(timer_, &QTimer::timeout, this, &TrendPane::redrawIfDue);
    timer_->start();
}

bool TrendPane::addCurve(const std::string& key, std::size_t index, const std::string& name) {
    // A refused curve leaves the buffer unchanged, and the message names the kMaxTrendCurves
    // limit.
    if (!buffer_.addCurve(key, index, name)) {
        QtOperator(ui_, this).showMessage(
            Message{texts::TrendTooManyCurves, {std::to_string(monitor::kMaxTrendCurves)}});
        return false;
    }
    // The first accepted curve makes the hidden pane visible.
    show();
    return true;
}

void TrendPane::addValues(const std::string& key, const std::vector<double>& values) {
    buffer_.addValues(key, values, clock_.elapsed());
}

void TrendPane::rebuildSeries() {
    // One series and one value axis per curve, the axes alternating left and right.
    chart_->removeAllSeries();
    // removeAllSeries deletes the series, but removeAxis only releases ownership, so each axis is
    // deleted here.
    for (QAbstractAxis* axis : chart_->axes()) {
        chart_->removeAxis(axis);
        delete axis;
    }
    auto* time = new QValueAxis;
    time->setTitleText(qtext(texts::TrendTimeAxis));
    chart_->addAxis(time, Qt::AlignBottom);
    for (std::size_t i = 0; i < buffer_.curves().size(); ++i) {
        auto* series = new QLineSeries;
        series->setName(fromUtf8(buffer_.curves()[i].name));
        chart_->addSeries(series);
        auto* axis = new QValueAxis;
        // Even curves get a left axis and odd ones a right axis; the axis line takes the series
        // colour so each scale can be matched with its curve.
        chart_->addAxis(axis, i % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight);
        series->attachAxis(time);
        series->attachAxis(axis);
        axis->setLinePenColor(series->pen().color());
    }
    // Remembering the count lets redrawIfDue rebuild only after curves were added.
    shownCurves_ = buffer_.curves().size();
}

void TrendPane::redrawIfDue() {
    const std::int64_t now = clock_.elapsed();
    if (!buffer_.redrawDue(now)) return;
    if (shownCurves_ != buffer_.curves().size()) rebuildSeries();
    const QList<QAbstractSeries*> series = chart_->series();
    // The time axis starts at least one second before now, earlier when a curve holds older
    // points: now at 5000 ms and the oldest point at 2300 ms span 2.3 to 5.0 s.
    double first = static_cast<double>(now) / 1000.0 - 1;
    // Series are matched to curves by index, in the order rebuildSeries added them; the loop stops
    // at the shorter of the two lists.
    for (std::size_t i = 0; i < buffer_.curves().size() && i < static_cast<std::size_t>(series.size()); ++i) {
        const std::vector<monitor::TrendPoint> points = buffer_.pointsToDraw(i, kMostDrawnPoints);
        QList<QPointF> line;
        line.reserve(static_cast<qsizetype>(points.size()));
        double low = 0;
        double high = 0;
        bool any = false;
        for (const auto& p : points) {
            if (!std::isfinite(p.value)) continue;  // a float that is none leaves a gap in the range
            line.append(QPointF(static_cast<double>(p.timeMs) / 1000.0, p.value));
            low = any ? std::min(low, p.value) : p.value;
            high = any ? std::max(high, p.value) : p.value;
            any = true;
        }
        // The oldest point's time counts even when its value was skipped, so the axis still covers
        // it.
        if (!points.empty()) first = std::min(first, static_cast<double>(points.front().timeMs) / 1000.0);
        auto* lineSeries = static_cast<QLineSeries*>(series[static_cast<qsizetype>(i)]);
        lineSeries->replace(line);
        const QList<QAbstractAxis*> axes = lineSeries->attachedAxes();
        if (axes.size() == 2) {
            // Each side gets 5% of the span: values 10 to 30 give 9 to 31; a flat curve gets 1
            // either side, and one without finite values shows -1 to 1.
            const double pad = high > low ? (high - low) * 0.05 : 1;
            axes[1]->setRange(low - pad, high + pad);
        }
    }
    const QList<QAbstractAxis*> bottom = chart_->axes(Qt::Horizontal);
    if (!bottom.isEmpty()) bottom.first()->setRange(first, static_cast<double>(now) / 1000.0);
    // The buffer learns of the redraw so it can tell when the next is due; redraws_ counts them
    // for tests.
    buffer_.redrawn(now);
    ++redraws_;
}

QList<QList<QPointF>> TrendPane::drawnCurves() const {
    QList<QList<QPointF>> out;
    // Every series is a QLineSeries, as rebuildSeries adds only those.
    for (QAbstractSeries* series : chart_->series()) out.append(static_cast<QLineSeries*>(series)->points());
    return out;
}

void TrendPane::keyPressEvent(QKeyEvent* event) {
    // Arrows pan 20 pixels and 0 resets the zoom; keys not handled here go to QWidget.
    switch (event->key()) {
        case Qt::Key_Plus: chart_->zoomIn(); break;
        case Qt::Key_Minus: chart_->zoomOut(); break;
        case Qt::Key_Left: chart_->scroll(-20, 0); break;
        case Qt::Key_Right: chart_->scroll(20, 0); break;
        case Qt::Key_Up: chart_->scroll(0, 20); break;
        case Qt::Key_Down: chart_->scroll(0, -20); break;
        case Qt::Key_0: chart_->zoomReset(); break;
        default: QWidget::keyPressEvent(event); return;
    }
}

void TrendPane::onPause() {
    // The button then names the opposite action.
    buffer_.setPaused(!buffer_.paused());
    pause_->setText(qtext(buffer_.paused() ? texts::TrendResume : texts::TrendPause));
}

void TrendPane::onSavePicture() {
    const QString path = ui_.saveFileNameWithSuffix(this, qtext(texts::SavePictureChoice), QStringLiteral("png"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    // The picture is the view as currently zoomed and panned, saved with .png added when missing;
    // a failed save is reported as an I/O error on that path.
    if (!view_->grab().save(withDefaultSuffix(path, QStringLiteral("png")), "PNG"))
        QtOperator(ui_, this).showMessage(
            fileErrorMessage(EIO, toPathBytes(withDefaultSuffix(path, QStringLiteral("png"))), FileAction::Save));
}

void TrendPane::onSaveData() {
    const QString path = ui_.saveFileNameWithSuffix(this, qtext(texts::SaveCsvLogChoice), QStringLiteral("csv"));
    if (path.isEmpty()) return;
    // writeSavedFile returns a message only on failure.
    if (auto failure = monitor::writeSavedFile(toPathBytes(withDefaultSuffix(path, QStringLiteral("csv"))), buffer_.csv()))
        QtOperator(ui_, this).showMessage(*failure);
}

}  // namespace korvex::app

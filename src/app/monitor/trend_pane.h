#pragma once
// The "Trend" pane of the monitor windows: chosen values plotted over time
// with Qt Charts, each curve on its own value axis. What is kept and when it
// is drawn is monitor::TrendBuffer's; this pane draws it when a redraw is due
// (checked every 100 ms, never per report), so a monitor at full report rate
// keeps its pace. Zoom with the mouse's rubber band or + and -, pan with the
// arrow keys; "Save Picture" writes a PNG, "Save Data" the points as CSV.
#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QWidget>
#include <string>
#include <vector>

#include "monitor/trend_buffer.h"

class QChart;
class QChartView;
class QPushButton;
class QTimer;

namespace korvex::app {

class UiServices;

class TrendPane : public QWidget {
    Q_OBJECT
public:
    TrendPane(QWidget* parent, UiServices& ui);

    // False (with the message) when the trend already has its eight curves.
    bool addCurve(const std::string& key, std::size_t index, const std::string& name);
    // A report's values; the clock is the pane's own.
    void addValues(const std::string& key, const std::vector<double>& values);

    // ---- For tests and scripted checks ----
    const monitor::TrendBuffer& buffer() const { return buffer_; }
    QChart* chart() const { return chart_; }
    // The curves as drawn last: one list of (seconds, value) points per curve.
    QList<QList<QPointF>> drawnCurves() const;
    QPushButton* pauseButton() const { return pause_; }
    QPushButton* savePictureButton() const { return savePicture_; }
    QPushButton* saveDataButton() const { return saveData_; }
    // Draws now if a redraw is due (the timer does this every 100 ms).
    void redrawIfDue();
    int redraws() const { return redraws_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuildSeries();
    void onPause();
    void onSavePicture();
    void onSaveData();

    UiServices& ui_;
    monitor::TrendBuffer buffer_;
    QElapsedTimer clock_;
    QChart* chart_;
    QChartView* view_;
    QPushButton* pause_;
    QPushButton* savePicture_;
    QPushButton* saveData_;
    QTimer* timer_;
    std::size_t shownCurves_ = 0;
    int redraws_ = 0;
};

}  // namespace korvex::app

// The Monitor/Modify window at full report rate: korvex-gatewaysim sends as
// fast as it is answered (115200 baud, pseudo-terminal, paced at the baud
// rate), the window shows every report with its Values column and the trend
// pane plotting eight curves. Prints the reports per second against the wire
// limit and the longest stall of the window's event loop (the largest gap
// between two ticks of a 1 ms timer), the figure that says whether the
// interface thread ever stayed busy long enough to be felt.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_monitor_window [--seconds N]
#include <QApplication>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/monitor/monitor_dialog.h"
#include "app/monitor/trend_pane.h"
#include "app/monitor/value_view.h"
#include "app/ui_services.h"
#include "gatewaysim_process.h"
#include "io/port_opener.h"

namespace {

using namespace korvex;

// Answers nothing: the bench opens no box and no file dialog.
class SilentUi final : public app::UiServices {
public:
    int messageBox(QWidget*, const app::BoxRequest&) override { return 0; }
    QString openFileName(QWidget*, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    bool openUrl(const QUrl&) override { return false; }
    bool hasLauncher() override { return false; }
    bool isOnline() override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    int seconds = 10;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1, std::atoi(argv[i + 1]));
    QApplication application(argc, argv);
    const korvex::testing::GatewaySimProcess sim(KORVEX_GATEWAYSIM,
                                                 {"--monitor", "--baud", "115200", "--report-rate", "fast"});
    SilentUi ui;
    io::SerialPortOpener opener;
    serial::SerialPorts ports;
    ports.lists.ports = {sim.firstLine()};
    ports.settings.portIndex = 0;
    ports.settings.settingsChosen = true;
    app::MonitorDialog dialog(nullptr, ui, opener, app::DatagramSocketFactory{});
    if (!dialog.openSerial(ports)) {
        std::printf("the monitor could not open %s\n", sim.firstLine().c_str());
        return 1;
    }
    dialog.resize(1000, 800);
    dialog.show();

    // The first report's row puts eight values of its command on the trend.
    bool trendOn = false;
    QObject::connect(&dialog, &app::MonitorDialog::reportHandled, [&] {
        if (trendOn || dialog.list()->rowCount() == 0) return;
        dialog.list()->selectRow(0);
        for (int v = 1; v <= 8; ++v) {
            dialog.values()->trendValueBox()->setValue(v);
            dialog.values()->addToTrendButton()->click();
        }
        trendOn = true;
    });

    // The event loop's longest stall: the largest gap between 1 ms ticks.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longestStall = 0;
    int startReports = 0;
    qint64 startMs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (trendOn && startMs == 0) {
            startMs = now;
            startReports = dialog.reportsHandled();
        } else if (startMs != 0) {
            longestStall = std::max(longestStall, now - lastTick);
        }
        lastTick = now;
    });
    ticker.start();
    QTimer::singleShot(seconds * 1000, &application, [&] {
        ticker.stop();
        dialog.exitButton()->click();
        application.quit();
    });
    application.exec();

    const double measured = static_cast<double>(clock.elapsed() - startMs) / 1000.0;
    const double rate = static_cast<double>(dialog.reportsHandled() - startReports) / measured;
    // The simulator's usual report: 5 bytes and 16 data bytes, answered with one byte.
    const double wireLimit = 115200.0 / 10.0 / (5 + 16 + 1);
    std::printf("monitor window, 115200, values and trend (%zu curves) shown, %.1f s: %.1f reports/s, wire limit "
                "about %.1f/s = %.1f %%; trend redraws %d (%.1f/s); longest event-loop stall %lld ms\n",
                dialog.values()->trendPane()->buffer().curves().size(), measured, rate, wireLimit,
                100.0 * rate / wireLimit, dialog.values()->trendPane()->redraws(),
                dialog.values()->trendPane()->redraws() / measured, static_cast<long long>(longestStall));
    return 0;
}

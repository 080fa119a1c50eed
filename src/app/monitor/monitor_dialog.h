#pragma once
// "Monitor/Modify": the gateway's Modbus transactions as they happen, over the
// serial port (115200 baud) or over UDP after the device search. Each report
// becomes a row (at most 151, then the list starts again), is recorded while
// saving, and is answered by the pump at once; "Send" has the next report
// answered with a write into the gateway's output memory.
//
// The pump runs on the window's worker thread (monitor_worker.h); the window
// only shows what monitor::MonitorSession makes of each report and forwards
// the buttons, so it never waits for the gateway.
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>
#include <optional>
#include <string>

#include "app/monitor/send_row.h"
#include "app/qt_operator.h"
#include "model/project.h"
#include "monitor/monitor_session.h"
#include "monitor/record_file.h"
#include "net/net_link.h"
#include "serial/port_open.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvex::app {

class MonitorWorker;
class ValueView;

// Makes the Monitor/Modify window's UDP socket, bound to local port 10002;
// called on the worker thread. Null when the port cannot be bound.
using DatagramSocketFactory = std::function<std::unique_ptr<net::DatagramSocket>()>;
// The real socket (io::UdpDatagramSocket).
DatagramSocketFactory udpSocketFactory();

class MonitorDialog : public QDialog {
    Q_OBJECT
public:
    MonitorDialog(QWidget* parent, UiServices& ui, serial::PortOpener& opener, DatagramSocketFactory sockets);
    ~MonitorDialog() override;

    // Serial mode: opens the chosen port at 115200 and starts the pump. False,
    // after the failure's message, when the window must not be shown.
    bool openSerial(const serial::SerialPorts& ports);
    // The same, where a port that has gone shows the port dialog through
    // `choosePort` (true when the user confirmed a port) instead of its
    // message, and the port chosen there is opened.
    bool openSerial(serial::SerialPorts& ports, const std::function<bool()>& choosePort);
    // Ethernet mode after the device search: false when the search was
    // cancelled. Otherwise the stream to `gateway` starts; a socket that cannot
    // be opened or a start frame that cannot be sent leave the list empty
    // without a message.
    bool openEthernet(bool searchAccepted, const std::string& gateway);
    // The project whose commands decide how each report's values read, and its
    // file (where the "Show as" choices are remembered).
    void setProject(const Project* project, const QString& projectPath);

    // ---- For tests and scripted checks ----
    std::optional<monitor::MonitorMode> mode() const { return mode_; }
    QTableWidget* list() const { return list_; }
    QLineEdit* addressEdit() const { return sendRow_.address; }
    QLineEdit* dataEdit() const { return sendRow_.data; }
    QPushButton* sendButton() const { return sendRow_.send; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* displayButton() const { return display_; }
    QPushButton* exitButton() const { return exit_; }
    // The state of the link: empty while it works, the cause once it was lost.
    QLabel* statusLabel() const { return status_; }
    ValueView* values() const { return values_; }
    bool pumpRunning() const;
    // Reports shown or handled so far (rows may have been emptied since).
    int reportsHandled() const { return reportsHandled_; }

signals:
    // A report was handled (shown or not), after the window showed it.
    void reportHandled();

public slots:
    // "Exit", Escape and the close box: stops the stream (Ethernet: the stop
    // frame) and closes the window.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildColumns();
    // The Data column takes the room the list has beyond the columns' widths.
    void fitColumns();
    void startPump();
    template <typename Report>
    void apply(const Report& report, const monitor::MonitorUpdate& update);
    void onSerialReport(const monitor::SerialMonitorReport& report);
    void onEthernetReport(const monitor::EthernetMonitorReport& report);
    void onWriteDone(bool dropped);
    void onPumpEnded();
    void onSend();
    void onSave();
    void onDisplay();
    void stopSaving();

    UiServices& ui_;
    QtOperator operator_;
    DatagramSocketFactory sockets_;
    std::vector<int> columnWidths_;  // each column's own width
    int dataColumn_ = -1;
    std::unique_ptr<MonitorWorker> worker_;
    std::optional<monitor::MonitorMode> mode_;
    std::optional<monitor::MonitorSession> session_;
    std::string gateway_;
    monitor::RecordFile record_;
    int reportsHandled_ = 0;
    bool closing_ = false;

    QTableWidget* list_ = nullptr;
    SendRow sendRow_;
    QPushButton* save_ = nullptr;
    QPushButton* display_ = nullptr;
    QPushButton* exit_ = nullptr;
    QLabel* status_ = nullptr;
    ValueView* values_ = nullptr;
    bool linkLost_ = false;
};

}  // namespace korvex::app

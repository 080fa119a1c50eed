#pragma once
// "Test Subnet": the PC as a subnet's Modbus master on the chosen port. Runs
// the subnet's command list once or cyclically and scans its bus, on a worker
// thread of its own (the port is opened, used and closed there); Stop and
// closing the window end the work at once. What is sent and how answers are
// judged is modbus/subnet_run.h; this window shows the results.
#include <QDialog>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/project.h"
#include "modbus/subnet_run.h"
#include "modbus/value_view.h"
#include "serial/port_open.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace korvex::app {

class TestSubnetDialog : public QDialog {
    Q_OBJECT
public:
    enum Column { NodeColumn, CommandColumn, SlaveColumn, FunctionColumn, StartColumn, CountColumn, StatusColumn,
                  TimeColumn, DataColumn, ValuesColumn, ColumnCount };

    TestSubnetDialog(QWidget* parent, const Project& project, std::string portPath, serial::PortOpener& opener);
    ~TestSubnetDialog() override;

    QComboBox* subnetBox() const { return subnetBox_; }
    QComboBox* showAsBox() const { return showAsBox_; }
    QCheckBox* allowWritesBox() const { return allowWrites_; }
    QPushButton* scanButton() const { return scanButton_; }
    QPushButton* runOnceButton() const { return runOnceButton_; }
    QPushButton* cyclicButton() const { return cyclicButton_; }
    QTableWidget* table() const { return table_; }
    QPlainTextEdit* log() const { return log_; }
    bool working() const { return worker_.joinable(); }
    // The table as tab-separated text, the header line first (what Copy puts
    // on the clipboard).
    QString tableText() const;

    // Closing stops the work first.
    void reject() override;

signals:
    void workEnded();

private:
    struct Row {
        modbus::CommandResult result;
        modbus::PlannedCommand command;
    };

    void startRun(bool cyclic);
    void startScan();
    void stopWork();
    void workFinished(std::uint64_t job);
    void showResult(const Row& row);
    // Shows the results the worker left since the last call.
    void showPending();
    void refreshValues();
    void setWorking(bool on);
    void addLog(const QString& line);
    int subnetIndex() const;
    // Opens the port on the worker thread; posts the message and returns null on failure.
    std::unique_ptr<serial::ByteLink> openOnWorker(const serial::LineSettings& line);

    Project project_;
    std::string portPath_;
    serial::PortOpener& opener_;

    QComboBox* subnetBox_;
    QPushButton* scanButton_;
    QPushButton* runOnceButton_;
    QPushButton* cyclicButton_;
    QCheckBox* allowWrites_;
    QComboBox* showAsBox_;
    QTableWidget* table_;
    QPlainTextEdit* log_;

    std::vector<Row> rows_;  // by table row
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::uint64_t job_ = 0;  // the number of the latest job (interface thread only)
    std::mutex pendingMutex_;
    std::vector<std::pair<std::size_t, modbus::CommandResult>> pending_;  // (row, result)
};

}  // namespace korvex::app

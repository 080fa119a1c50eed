#pragma once
// The debug-mode "Monitor/Modify" window: the gateway in its debug state
// reports every frame of its subnet over the serial port (19200 baud). The
// window reads the debug information first (firmware, subnet protocol ->
// layout), then shows each report as a row on top (the latest
// monitor::kMaxDebugRows rows; "Save" writes every row of the session from the
// session's store on disk), keeps the last data in the " Read data" box, and has the next report answered with a write when "Send"
// accepted one. Rules, rows and the saved file are monitor::DebugSession's and
// the Send checks'; the pump runs on the window's worker thread.
#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "app/monitor/send_row.h"
#include "app/qt_operator.h"
#include "model/project.h"
#include "monitor/debug_session.h"
#include "monitor/list_hold.h"
#include "monitor/monitor_reports.h"
#include "serial/port_open.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace korvex::app {

class MonitorWorker;
class ValueView;

class DebugMonitorDialog : public QDialog {
    Q_OBJECT
public:
    DebugMonitorDialog(QWidget* parent, UiServices& ui, serial::PortOpener& opener);
    ~DebugMonitorDialog() override;

    // Opens the chosen port at 19200, reads the debug information and starts
    // the reports. False, after the message, when the window must not be shown.
    bool open(const serial::SerialPorts& ports);
    // The project whose commands decide how each report's values read, and its
    // file (where the "Show as" choices are remembered).
    void setProject(const Project* project, const QString& projectPath);

    // ---- For tests and scripted checks ----
    const monitor::DebugInformation& information() const { return information_; }
    std::optional<monitor::DebugLayout> layout() const;
    QTableWidget* list() const { return list_; }
    QPlainTextEdit* readDataBox() const { return readData_; }
    QLineEdit* addressEdit() const { return sendRow_.address; }
    QLineEdit* dataEdit() const { return sendRow_.data; }
    QLabel* complaintField() const { return complaint_; }
    // The state of the link: empty while it works, the cause once it was lost.
    QLabel* statusLabel() const { return status_; }
    ValueView* values() const { return values_; }
    QPushButton* sendButton() const { return sendRow_.send; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* displayButton() const { return display_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* stopDebugButton() const { return stopDebug_; }
    QPushButton* exitButton() const { return exit_; }
    // The line that counts the rows waiting above a held list; a click on it
    // shows them and follows the newest again.
    QPushButton* newRowsLine() const { return newRows_; }
    bool pumpRunning() const;
    // A click on a row of the list (0 = top), as the mouse gives it. The list
    // holds still from then on until the user follows the newest again.
    void clickRow(int row);

signals:
    // A report was handled (shown or not), after the window showed it.
    void reportHandled();

public slots:
    // Escape and the close box: "Stop debug and exit".
    void reject() override;

protected:
    // Enter does not close the window: the focus goes to the window itself.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildColumns();
    void fitColumns();
    void startPump();
    void onReport(const monitor::DebugReport& report, bool displayed);
    void onPumpEnded();
    void onSend();
    void onSave();
    void stopLogging();
    void onDisplay();
    void onClear();
    // The list's place while the user looks at a row: new rows wait hidden
    // above it and the line counts them; following shows them.
    void onListScrolled(int value);
    void followNewest();
    void showWaitingLine();
    void onExit();
    void onStopDebug();
    void finish();

    UiServices& ui_;
    QtOperator operator_;
    std::unique_ptr<MonitorWorker> worker_;
    monitor::DebugInformation information_;
    std::optional<monitor::DebugSession> session_;
    std::string savePath_;
    bool closing_ = false;

    QTableWidget* list_ = nullptr;
    QPushButton* newRows_ = nullptr;
    monitor::ListHold hold_;
    bool scrollingList_ = false;  // the window moves the list itself
    QPlainTextEdit* readData_ = nullptr;
    SendRow sendRow_;
    QLabel* complaint_ = nullptr;
    QLabel* status_ = nullptr;
    ValueView* values_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* display_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* stopDebug_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace korvex::app

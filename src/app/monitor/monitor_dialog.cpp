/*
 * Shows monitor reports from a gateway, read either from a serial port or from UDP datagrams, in a
 * list with decoded values and a trend pane, and can answer the next report with a write. The
 * constructor builds the widgets and a MonitorWorker that owns the link and runs the pump on its
 * own thread. openSerial or openEthernet sets the mode, makes a fresh session, builds the columns
 * and starts the pump. Reports come back through ReportRelay callbacks into apply, which shows
 * rows, records them and logs them as the session's update says. Send hands a pending write to the
 * worker's control, and reject stops the pump and any saving.
 */
#include "app/monitor/monitor_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cerrno>

#include "app/dialog_parts.h"
#include "app/monitor/monitor_worker.h"
#include "app/monitor/report_list.h"
#include "app/monitor/send_row.h"
#include "app/monitor/trend_pane.h"
#include "app/monitor/value_view.h"
#include "app/qt_text.h"
#include "io/net_sockets.h"
#include "model/file_io.h"
#include "model/texts.h"
#include "monitor/monitor_port.h"
#include "monitor/send_checks.h"

namespace korvex::app {

// Each call of the returned factory opens a new UDP socket; startPump calls it inside the pump, so
// the socket is made on the worker thread.
DatagramSocketFactory udpSocketFactory() {
    return []() -> std::unique_ptr<net::DatagramSocket> { return io::UdpDatagramSocket::open(nullptr); };
}

MonitorDialog::MonitorDialog(QWidget* parent, UiServices& ui, serial::PortOpener& opener,
                             DatagramSocketFactory sockets)
    : QDialog(parent), ui_(ui), operator_(ui, this), sockets_(std::move(sockets)) {
    setObjectName(QStringLiteral("monitorDialog"));
    setWindowTitle(qtext(texts::MonitorWindowTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    list_ = makeReportList(this);
    sendRow_ = makeSendRow(this);
    save_ = makeMonitorButton(this, texts::MonitorSaveContent, "saveButton");
    display_ = makeMonitorButton(this, texts::MonitorStopDisplaying, "displayButton");
    exit_ = makeMonitorButton(this, texts::ExitButton, "exitButton");
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("statusLabel"));
    values_ = new ValueView(this, list_, ui);
    connect(sendRow_.send, &QPushButton::clicked, this, &MonitorDialog::onSend);
    connect(save_, &QPushButton::clicked, this, &MonitorDialog::onSave);
    connect(display_, &QPushButton::clicked, this, &MonitorDialog::onDisplay);
    connect(exit_, &QPushButton::clicked, this, &MonitorDialog::reject);

    auto* buttons = buttonRow({save_, display_}, {exit_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(values_->layout());
    layout->addWidget(values_->trendPane(), 1);
    layout->addLayout(sendRow_.layout);
    layout->addLayout(buttons);
    layout->addWidget(status_);

    worker_ = std::make_unique<MonitorWorker>(opener, operator_);
    connect(worker_.get(), &MonitorWorker::pumpEnded, this, &MonitorDialog::onPumpEnded);
}

void MonitorDialog::onPumpEnded() {
    // Only a serial pump that ends with LinkFailed while the window is not closing counts as a
    // lost link; any other end just re-enables Send, unless an earlier loss still stands.
    const bool lost =
        !closing_ && mode_ == monitor::MonitorMode::Serial && worker_->pumpEnd() == monitor::PumpEnd::LinkFailed;
    if (!lost) {
        sendRow_.send->setEnabled(!linkLost_);
        return;
    }
    // The serial port failed while reports were coming (unplugged, or an
    // answer could not be written): the session has ended, the status says
    // why, and Send waits for the port to be opened again.
    linkLost_ = true;
    status_->setText(qtext(texts::CauseLinkLost));
    sendRow_.send->setEnabled(false);
}

MonitorDialog::~MonitorDialog() {
    // Set before the worker is destroyed, so a pump ending during the reset is not reported as a
    // lost link.
    closing_ = true;
    worker_.reset();
}

bool MonitorDialog::openSerial(const serial::SerialPorts& ports) {
    // The overload below takes the ports by non-const reference, so this works on a copy; with an
    // empty chooser, a missing port goes straight to the failure path.
    serial::SerialPorts state = ports;
    return openSerial(state, {});
}

bool MonitorDialog::openSerial(serial::SerialPorts& ports, const std::function<bool()>& choosePort) {
    mode_ = monitor::MonitorMode::Serial;
    // Replaces any earlier session, so each open starts with fresh rules and rows.
    session_.emplace(*mode_);
    // The opener runs through the worker, which keeps the link; a result without a link sets
    // closesWindow, and the caller then shows the failure and returns false.
    const auto open = [this](const serial::SerialPorts& state) {
        return worker_->openPort([&](serial::PortOpener& opener) {
            monitor::MonitorPortOpen opened = monitor::openMonitorPort(opener, state);
            serial::OpenedPort out;
            out.link = std::move(opened.link);
            out.name = opened.name;
            out.failure = opened.failure;
            out.portMissing = opened.portMissing;
            out.closesWindow = !out.link;
            return out;
        });
    };
    const serial::OpenedPort opened =
        choosePort ? serial::openTransferPortOrChoose(ports, open, choosePort) : open(ports);
    if (opened.closesWindow) {
        if (opened.failure) operator_.showMessage(*opened.failure);
        return false;
    }
    // Clears the lost-link state and the status left by an earlier failed session before the new
    // pump starts.
    linkLost_ = false;
    status_->clear();
    sendRow_.send->setEnabled(true);
    buildColumns();
    startPump();
    return true;
}

bool MonitorDialog::openEthernet(bool searchAccepted, const std::string& gateway) {
    if (!searchAccepted) return false;
    mode_ = monitor::MonitorMode::Ethernet;
    session_.emplace(*mode_);
    gateway_ = gateway;
    buildColumns();
    startPump();
    return true;
}

void MonitorDialog::setProject(const Project* project, const QString& projectPath) {
    values_->setProject(project, projectPath);
}

bool MonitorDialog::pumpRunning() const { return worker_->pumpRunning(); }

void MonitorDialog::buildColumns() {
    std::vector<monitor::MonitorColumn> columns = monitor::monitorColumns(*mode_);
    // A values column is always added after the mode's own columns, 300 pixels wide.
    columns.push_back({texts::ValuesColumn, 300});
    std::vector<Text> titles;
    for (const auto& c : columns) titles.push_back(c.title);
    setReportColumns(list_, titles, Qt::AlignHCenter);
    // The mode's widths, widened where this font needs more room for a title
    // or, in the status column, for the status texts ("Respond correctly" and
    // "Response timeout" must not both read "Respond...").
    const QFontMetrics titleMetrics = list_->horizontalHeader()->fontMetrics();
    const QFontMetrics cellMetrics = list_->fontMetrics();
    int statusWidth = 0;
    for (const Text& t : {texts::StatusRespondCorrectly, texts::StatusRespondAbnormally,
                          texts::StatusRespondIncorrectly, texts::StatusResponseTimeout})
        statusWidth = std::max(statusWidth, cellMetrics.horizontalAdvance(qtext(t)));
    int total = 0;
    columnWidths_.clear();
    dataColumn_ = -1;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // Each width is the larger of the mode's width and the title text plus 16; for example, a
        // column of 80 with a 90-pixel title becomes 106.
        int width = std::max(columns[c].width, titleMetrics.horizontalAdvance(qtext(columns[c].title)) + 16);
        if (columns[c].title == texts::ColumnStatus) width = std::max(width, statusWidth + 16);
        // dataColumn_ stays -1 when the mode has no data/exception column, and fitColumns passes
        // it on to widthsFilling.
        if (columns[c].title == texts::ColumnDataOrException) dataColumn_ = static_cast<int>(c);
        columnWidths_.push_back(width);
        total += width;
    }
    fitColumns();
    // The minimum width is the sum of the columns plus both frame edges and the scroll bar, so no
    // column starts cut off; the minimum height is 12 rows.
    list_->setMinimumWidth(total + list_->frameWidth() * 2 + list_->verticalScrollBar()->sizeHint().width());
    list_->setMinimumHeight(list_->verticalHeader()->defaultSectionSize() * 12);
}

void MonitorDialog::fitColumns() {
    // Called again on every resize and show, because the viewport width that the columns fill
    // changes with the window.
    const std::vector<int> widths = widthsFilling(columnWidths_, dataColumn_, list_->viewport()->width());
    for (std::size_t c = 0; c < widths.size(); ++c) list_->setColumnWidth(static_cast<int>(c), widths[c]);
}

void MonitorDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fitColumns();
}

void MonitorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitColumns();
}

void MonitorDialog::startPump() {
    ReportRelay::Callbacks callbacks;
    callbacks.serial = [this](const monitor::SerialMonitorReport& r) { onSerialReport(r); };
    callbacks.ethernet = [this](const monitor::EthernetMonitorReport& r) { onEthernetReport(r); };
    callbacks.writeSent = [this](const monitor::PendingWrite&) { onWriteDone(false); };
    callbacks.writeDropped = [this](const monitor::PendingWrite&) { onWriteDone(true); };
    // The relay is shared with the pump lambda, so it lives as long as the pump does.
    auto relay = std::make_shared<ReportRelay>(this, std::move(callbacks));
    if (*mode_ == monitor::MonitorMode::Serial) {
        worker_->startPump([relay](std::unique_ptr<serial::ByteLink>& link, monitor::PumpControl& control) {
            // A missing link ends the pump as LinkFailed, which onPumpEnded turns into the
            // lost-link status.
            if (!link) return monitor::PumpEnd::LinkFailed;
            return monitor::runSerialMonitor(*link, control, *relay);
        });
        return;
    }
    // The socket belongs to the worker: made, used and closed there.
    worker_->startPump([relay, sockets = sockets_, gateway = gateway_](std::unique_ptr<serial::ByteLink>&,
                                                                       monitor::PumpControl& control) {
        // A null factory or a socket that fails to open ends the pump as StartFailed; the sockets
        // and gateway are captured by value because the lambda runs on the worker thread.
        std::unique_ptr<net::DatagramSocket> socket = sockets ? sockets() : nullptr;
        if (!socket) return monitor::PumpEnd::StartFailed;
        return monitor::runEthernetMonitor(*socket, gateway, control, *relay);
    });
}

namespace {

monitor::ReportKey keyOf(const monitor::SerialMonitorReport& report) {
    // Serial reports carry no subnet, so that part of the key stays empty.
    return {std::nullopt, report.slave, report.start, std::nullopt};
}

monitor::ReportKey keyOf(const monitor::EthernetMonitorReport& report) {
    // The port index names the subnet (one past the subnets names none).
    const int subnet = report.portIndex < static_cast<std::uint32_t>(kSubnetCount)
                           ? static_cast<int>(report.portIndex)
                           : kSubnetCount;
    return {subnet, report.slave, report.start, std::nullopt};
}

}  // namespace

template <typename Report>
void MonitorDialog::apply(const Report& report, const monitor::MonitorUpdate& update) {
    // Decoding happens before the list changes, so the values set on the new row come from this
    // report.
    ++reportsHandled_;
    const monitor::ReportFields fields = monitor::reportFields(report);
    const ValueView::Decoded decoded = values_->decode(fields, keyOf(report));
    if (update.clearList) list_->setRowCount(0);
    if (update.insertRow) {
        insertReportRow(list_, update.row, update.cells, Qt::AlignHCenter);
        values_->setRowValues(update.row, decoded);
        // Keeps the newest row in view after each insert.
        list_->scrollToItem(list_->item(update.row, 0));
    }
    // Records only when the update has a record text, saving is on and the record file is open; a
    // CSV log instead needs the value view's log to be running.
    const bool recordFailed = !update.record.empty() && session_->saving() && record_.isOpen() &&
                              !record_.append(update.record);
    const bool logFailed = !update.record.empty() && session_->saving() && values_->logging() &&
                           !values_->log(fields, decoded.key, decoded.text);
    if (recordFailed || logFailed) {
        // The disk is full or the file went away: the recording ends and says so.
        const int error = errno;
        const std::string path = recordFailed ? record_.path() : values_->logPath();
        stopSaving();
        operator_.showMessage(fileErrorMessage(error, path, FileAction::Save));
    }
    emit reportHandled();
}

void MonitorDialog::onSerialReport(const monitor::SerialMonitorReport& report) {
    if (session_) apply(report, session_->show(report));
}

void MonitorDialog::onEthernetReport(const monitor::EthernetMonitorReport& report) {
    if (session_) apply(report, session_->show(report));
}

void MonitorDialog::onWriteDone(bool dropped) {
    // Runs when the pending write was sent or given up; Send comes back unless the link has been
    // lost meanwhile.
    sendRow_.send->setEnabled(!linkLost_);
    // A dropped write is reported only for serial; a dropped Ethernet write shows nothing.
    if (dropped && mode_ == monitor::MonitorMode::Serial)
        operator_.showMessage(Message{texts::MonitorPortReadFailed, {}});
}

void MonitorDialog::onSend() {
    // Before either open there is no mode, and Send does nothing.
    if (!mode_) return;
    const monitor::MonitorSendCheck check =
        monitor::checkMonitorSend(sendRow_.address->text().toLower().toStdString(),
                                  sendRow_.data->text().toLower().toStdString());
    if (check.message) {
        operator_.showMessage(*check.message);
        return;
    }
    // A check with neither a message nor a write leaves everything as it was.
    if (!check.write) return;
    if (!worker_->pumpRunning()) {
        // Ethernet: a stream that never started sends nothing and says nothing.
        if (mode_ == monitor::MonitorMode::Serial) operator_.showMessage(Message{texts::MonitorPortOpenFailed, {}});
        return;
    }
    // The next report is answered with the write; Send waits for that (or for
    // the write to be given up) before it takes another.
    sendRow_.send->setEnabled(false);
    // The worker's control holds the write until the pump answers a report with it; then writeSent
    // or writeDropped reaches onWriteDone.
    worker_->control().setPendingWrite(*check.write);
}

void MonitorDialog::onDisplay() {
    if (!session_) return;
    // togglePause returning true empties the list, and the button text comes from the session's
    // new state.
    if (session_->togglePause()) list_->setRowCount(0);
    display_->setText(qtext(session_->pauseButtonText()));
}

void MonitorDialog::stopSaving() {
    // Both the record file and the value log are closed, whichever was open, so this also serves
    // as a plain reset.
    record_.close();
    values_->stopLog();
    if (session_) session_->setSaving(false);
    save_->setText(qtext(texts::MonitorSaveContent));
}

void MonitorDialog::onSave() {
    if (!session_) return;
    if (session_->saving()) {
        stopSaving();
        return;
    }
    // Any answer other than OK leaves saving off.
    if (operator_.ask(Message{texts::MonitorSaveQuestion, {}}, Buttons::OkCancel) != Answer::Ok) {
        stopSaving();
        return;
    }
    const QString extension = qtext(texts::MonitorSaveFilter);
    // The record file, or the CSV log of the values when the name ends in ".csv".
    const QString filter = extension + QStringLiteral(" (*") + extension + QStringLiteral(");;") +
                           qtext(texts::SaveCsvLogChoice);
    // The suffix given is the filter's extension text without its first character, both here and
    // for the default suffix.
    const QString path = ui_.saveFileNameWithSuffix(this, filter, extension.mid(1));
    if (path.isEmpty()) return;
    const std::string target = toPathBytes(withDefaultSuffix(path, extension.mid(1)));
    // A CSV name starts the value log and any other name opens the record file; on failure the
    // message is shown and saving stays off.
    if (const std::optional<Message> failure =
            ValueView::isCsvPath(path) ? values_->startLog(target) : record_.open(target)) {
        operator_.showMessage(*failure);
        return;
    }
    session_->setSaving(true);
    save_->setText(qtext(session_->saveButtonText()));
}

void MonitorDialog::reject() {
    // A second Escape or close after the first does nothing, and closing_ also keeps onPumpEnded
    // from reporting this stop as a lost link.
    if (closing_) return;
    closing_ = true;
    // The Ethernet pump sends the stop frame as it ends; nothing goes to a
    // serial gateway.
    worker_->stopPump();
    stopSaving();
    QDialog::reject();
}

}  // namespace korvex::app

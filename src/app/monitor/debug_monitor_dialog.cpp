/*
 * Runs the window that shows a gateway's debug reports, newest on top, over a serial port that
 * worker_ opens and reads. open opens the port at kDebugBaud, reads the debug information, makes
 * session_ for the reported layout and starts the pump; reports reach onReport through a
 * ReportRelay, and session_ decides which rows to insert or drop and which read data to show.
 * hold_ keeps the view still while the user has scrolled or clicked, hiding new rows behind a line
 * that jumps back to the newest. Send, Save, display and exit act on session_ and on the worker's
 * pump control.
 */
#include "app/monitor/debug_monitor_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>

#include "app/dialog_parts.h"
#include "app/monitor/monitor_worker.h"
#include "app/monitor/report_list.h"
#include "app/monitor/send_row.h"
#include "app/monitor/trend_pane.h"
#include "app/monitor/value_view.h"
#include "app/qt_text.h"
#include "model/file_io.h"
#include "model/texts.h"
#include "monitor/debug_entry.h"
#include "monitor/record_file.h"
#include "monitor/send_checks.h"

namespace korvex::app {

DebugMonitorDialog::DebugMonitorDialog(QWidget* parent, UiServices& ui, serial::PortOpener& opener)
    : QDialog(parent), ui_(ui), operator_(ui, this) {
    setObjectName(QStringLiteral("debugMonitorDialog"));
    setWindowTitle(qtext(texts::MonitorWindowTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The report list is made and set up first, because ValueView is built over it further down.
    list_ = makeReportList(this);
    list_->setMinimumSize(640, 300);
    // By pixels, so rows that wait hidden above the view take no room in it.
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(list_, &QTableWidget::cellClicked, this, [this](int row, int) { clickRow(row); });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, &DebugMonitorDialog::onListScrolled);
    newRows_ = new QPushButton(this);
    newRows_->setObjectName(QStringLiteral("newRowsLine"));
    newRows_->setFlat(true);
    newRows_->setCursor(Qt::PointingHandCursor);
    newRows_->setStyleSheet(QStringLiteral("text-align: left"));
    // The line keeps its room while hidden, so the list never moves for it.
    QSizePolicy keepRoom = newRows_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    newRows_->setSizePolicy(keepRoom);
    newRows_->hide();
    connect(newRows_, &QPushButton::clicked, this, &DebugMonitorDialog::followNewest);
    readData_ = new QPlainTextEdit(this);
    readData_->setObjectName(QStringLiteral("readDataBox"));
    readData_->setReadOnly(true);
    // The read-data box shows at most about four lines of text plus a small margin.
    readData_->setMaximumHeight(readData_->fontMetrics().lineSpacing() * 4 + 12);
    sendRow_ = makeSendRow(this);
    complaint_ = new QLabel(this);
    complaint_->setObjectName(QStringLiteral("complaintField"));
    QPalette red = complaint_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    complaint_->setPalette(red);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("statusLabel"));

    save_ = makeMonitorButton(this, texts::MonitorSaveContent, "saveButton");
    display_ = makeMonitorButton(this, texts::MonitorStopDisplaying, "displayButton");
    clear_ = makeMonitorButton(this, texts::MonitorClearData, "clearButton");
    stopDebug_ = makeMonitorButton(this, texts::MonitorStopDebugAndExit, "stopDebugButton");
    exit_ = makeMonitorButton(this, texts::ExitButton, "exitButton");
    connect(sendRow_.send, &QPushButton::clicked, this, &DebugMonitorDialog::onSend);
    connect(save_, &QPushButton::clicked, this, &DebugMonitorDialog::onSave);
    connect(display_, &QPushButton::clicked, this, &DebugMonitorDialog::onDisplay);
    connect(clear_, &QPushButton::clicked, this, &DebugMonitorDialog::onClear);
    connect(stopDebug_, &QPushButton::clicked, this, &DebugMonitorDialog::onStopDebug);
    connect(exit_, &QPushButton::clicked, this, &DebugMonitorDialog::onExit);

    auto* buttons = buttonRow({save_, display_, clear_}, {stopDebug_, exit_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(newRows_);
    layout->addWidget(list_, 1);
    values_ = new ValueView(this, list_, ui);
    layout->addLayout(values_->layout());
    layout->addWidget(values_->trendPane(), 1);
    layout->addWidget(new QLabel(qtext(texts::MonitorReadDataLabel), this));
    layout->addWidget(readData_);
    layout->addLayout(sendRow_.layout);
    layout->addWidget(complaint_);
    layout->addLayout(buttons);
    layout->addWidget(status_);

    // The worker is made after all widgets, since its pumpEnded signal is handled through them.
    worker_ = std::make_unique<MonitorWorker>(opener, operator_);
    connect(worker_.get(), &MonitorWorker::pumpEnded, this, &DebugMonitorDialog::onPumpEnded);
}

DebugMonitorDialog::~DebugMonitorDialog() {
    // closing_ is set first so a pumpEnded emitted while the worker is torn down is ignored by
    // onPumpEnded.
    closing_ = true;
    worker_.reset();
}

std::optional<monitor::DebugLayout> DebugMonitorDialog::layout() const {
    // No layout until open has succeeded once.
    if (!session_) return std::nullopt;
    return session_->layout();
}

bool DebugMonitorDialog::pumpRunning() const { return worker_->pumpRunning(); }

bool DebugMonitorDialog::open(const serial::SerialPorts& ports) {
    const std::optional<std::string> name = serial::chosenPortName(ports);
    // Without a chosen port nothing is opened and open reports failure.
    if (!name) {
        operator_.showMessage(Message{texts::MonitorPortOpenFailed, {}});
        return false;
    }
    std::optional<Message> failure;
    worker_->openPort([&](serial::PortOpener& opener) {
        serial::OpenedPort out;
        out.name = *name;
        out.link = serial::openFixedRatePort(opener, *name, monitor::kDebugBaud, failure);
        return out;
    });
    if (failure) {
        operator_.showMessage(*failure);
        return false;
    }
    monitor::DebugInformationCheck check;
    // The debug information is read on the worker's thread and waited for; without a link the
    // check stays empty and the failure below is reported.
    worker_->runAndWait([&check](std::unique_ptr<serial::ByteLink>& link, ForwardingOperator&) {
        if (link) check = monitor::readDebugInformation(*link);
    });
    // The information is kept even when the check fails, and later decides whether Stop Debug asks
    // before leaving.
    information_ = check.information;
    if (check.failure || !check.layout) {
        // A check with neither a failure nor a layout is taken as the wrong product.
        operator_.showMessage(check.failure ? *check.failure : Message{texts::DebugProductMismatch, {}});
        return false;
    }
    session_.emplace(*check.layout);
    // Every row goes to the session's store for "Save"; without a temporary
    // file the saved file holds the rows the list kept.
    (void)session_->keepEveryRow();
    // A new session starts with an empty list and status, and Send enabled again after a lost
    // link.
    list_->setRowCount(0);
    status_->clear();
    sendRow_.send->setEnabled(true);
    buildColumns();
    startPump();
    return true;
}

void DebugMonitorDialog::setProject(const Project* project, const QString& projectPath) {
    values_->setProject(project, projectPath);
}

void DebugMonitorDialog::buildColumns() {
    std::vector<Text> titles;
    // The layout's columns come first, then the values column.
    for (const monitor::DebugColumn& c : monitor::debugColumns(session_->layout())) titles.push_back(c.title);
    titles.push_back(texts::ValuesColumn);
    setReportColumns(list_, titles, Qt::AlignLeft);
    fitColumns();
}

void DebugMonitorDialog::fitColumns() {
    if (!session_) return;
    // Each column keeps its share of the list's width (in twelfths).
    const int width = list_->viewport()->width();
    const std::vector<monitor::DebugColumn> columns = monitor::debugColumns(session_->layout());
    for (std::size_t c = 0; c < columns.size(); ++c)
        list_->setColumnWidth(static_cast<int>(c), static_cast<int>(width * columns[c].twelfths / 12.0));
    // The values follow to the right of the layout's columns.
    list_->setColumnWidth(static_cast<int>(columns.size()), 300);
}

void DebugMonitorDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The viewport width changes with the window, so the shares are worked out again.
    fitColumns();
}

void DebugMonitorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The viewport has its real width only once shown.
    fitColumns();
}

void DebugMonitorDialog::startPump() {
    ReportRelay::Callbacks callbacks;
    callbacks.debug = [this](const monitor::DebugReport& r, bool displayed) { onReport(r, displayed); };
    auto relay = std::make_shared<ReportRelay>(this, std::move(callbacks));
    // The layout is captured by value; the relay is shared with the pump closure.
    worker_->startPump([relay, layout = session_->layout()](std::unique_ptr<serial::ByteLink>& link,
                                                             monitor::PumpControl& control) {
        // Without a link the pump ends at once as a failed link, which onPumpEnded shows.
        if (!link) return monitor::PumpEnd::LinkFailed;
        relay->watch(control);
        return monitor::runDebugMonitor(*link, layout, control, *relay);
    });
}

void DebugMonitorDialog::onReport(const monitor::DebugReport& report, bool displayed) {
    // A report the pump took while the display was stopped is neither shown
    // nor counted, even when "Continue to Display" was pressed since.
    if (!displayed) {
        emit reportHandled();
        return;
    }
    const monitor::DebugUpdate update = session_->show(report);
    const monitor::ReportFields fields = monitor::reportFields(report);
    std::optional<monitor::ReportKey> key;
    // Only the master layout gives a key, made of slave, start and function; other layouts decode
    // with no key.
    if (report.layout == monitor::DebugLayout::Master) key = monitor::ReportKey{std::nullopt, report.slave, report.start, report.function};
    const ValueView::Decoded decoded = values_->decode(fields, key);
    if (update.insertRow) {
        // Scroll signals are blocked while the row goes in, so the insertion is not taken for the
        // user scrolling.
        const QSignalBlocker still(list_->verticalScrollBar());
        insertReportRow(list_, 0, update.cells, Qt::AlignLeft);
        values_->setRowValues(0, decoded);
        hold_.rowArrived();
        // While held the new row stays hidden and the waiting line counts it.
        if (hold_.held()) {
            list_->setRowHidden(0, true);
            showWaitingLine();
        }
        if (values_->logging() && !values_->log(fields, decoded.key, decoded.text)) {
            // errno is read at once, before any other call can change it, and the log is stopped
            // before its error is shown.
            const int error = errno;
            const std::string path = values_->logPath();
            stopLogging();
            operator_.showMessage(fileErrorMessage(error, path, FileAction::Save));
        }
    }
    // The oldest rows scroll away (the session's store keeps them for "Save").
    if (update.dropOldest > 0)
        list_->setRowCount(std::max(0, list_->rowCount() - static_cast<int>(update.dropOldest)));
    if (update.readDataChanged) readData_->setPlainText(fromUtf8(session_->readDataText()));
    // reportHandled is emitted for every report, shown or not.
    emit reportHandled();
}

void DebugMonitorDialog::onPumpEnded() {
    // Only a lost link is shown, and not while the window is closing.
    if (closing_ || worker_->pumpEnd() != monitor::PumpEnd::LinkFailed) return;
    // The port went away (unplugged, or an answer could not be written): the
    // session has ended; Send waits for the port to be opened again.
    status_->setText(qtext(texts::CauseLinkLost));
    sendRow_.send->setEnabled(false);
}

void DebugMonitorDialog::clickRow(int row) {
    // A click on no row (-1) is ignored.
    if (row >= 0) hold_.rowClicked();
    // The read data is redrawn only when the session reports that the clicked row changed it.
    if (session_ && row >= 0 && session_->clickRow(static_cast<std::size_t>(row)))
        readData_->setPlainText(fromUtf8(session_->readDataText()));
}

void DebugMonitorDialog::onListScrolled(int value) {
    // Scrolling done by followNewest is ignored here.
    if (scrollingList_) return;
    // The newest rows are at the top, so hold_ is told whether the bar is at its minimum; when it
    // answers true the view follows the newest again.
    if (hold_.scrolled(value == list_->verticalScrollBar()->minimum())) followNewest();
}

void DebugMonitorDialog::followNewest() {
    hold_.release();
    newRows_->hide();
    scrollingList_ = true;
    // Rows hidden while held are shown again before the list scrolls to the top.
    for (int r = 0; r < list_->rowCount(); ++r)
        if (list_->isRowHidden(r)) list_->setRowHidden(r, false);
    list_->scrollToTop();
    scrollingList_ = false;
}

void DebugMonitorDialog::showWaitingLine() {
    const std::optional<Message> line = hold_.line();
    // The line shows only while hold_ gives a text for it.
    newRows_->setVisible(line.has_value());
    if (line) newRows_->setText(qtext(*line));
}

void DebugMonitorDialog::onSend() {
    if (!session_) return;
    const monitor::DebugSendCheck check =
        monitor::checkDebugSend(sendRow_.address->text().toStdString(), sendRow_.data->text().toStdString());
    // A red-field text is shown; otherwise the complaint is cleared only when the data was
    // accepted, else the last one stays.
    if (check.redField) complaint_->setText(qtext(*check.redField));
    else if (check.dataAccepted) complaint_->clear();
    if (check.message) {
        if (check.nonBlocking) {
            // The reports keep coming while this message is open.
            BoxRequest request;
            request.title = qtext(texts::AppShortName);
            request.text = qtext(*check.message);
            request.icon = BoxIcon::Warning;
            request.buttons = {qtext(texts::AppButtonOk)};
            ui_.showNotice(this, request);
        } else {
            operator_.showMessage(*check.message);
        }
        return;
    }
    // A check that neither complains nor gives a write sends nothing.
    if (!check.write) return;
    // A write needs a running pump; after a lost link it is refused with a message.
    if (!worker_->pumpRunning()) {
        operator_.showMessage(Message{texts::DebugPortNotOpen, {}});
        return;
    }
    // Sent as the answer to the next report.
    worker_->control().setPendingWrite(*check.write);
}

void DebugMonitorDialog::onDisplay() {
    if (!session_) return;
    session_->toggleDisplay();
    // The pump learns the new state, so reports taken while not displaying arrive with displayed
    // false.
    worker_->control().setDisplaying(session_->displaying());
    display_->setText(qtext(session_->displayButtonText()));
}

void DebugMonitorDialog::onClear() {
    if (!session_) return;
    session_->clear();
    list_->setRowCount(0);
    readData_->clear();
    // Clearing also releases any hold, so new rows show at once.
    followNewest();
}

void DebugMonitorDialog::stopLogging() {
    values_->stopLog();
    save_->setText(qtext(texts::MonitorSaveContent));
}

void DebugMonitorDialog::onSave() {
    if (!session_) return;
    // While the CSV log runs the Save button stops it.
    if (values_->logging()) {
        stopLogging();
        return;
    }
    if (!session_->saving()) {
        // The saved file, or the CSV log of the values (written report by
        // report) when the name ends in ".csv".
        const QString extension = qtext(texts::MonitorSaveFilter);
        // The filter offers the saved file's own extension and the CSV log choice; the suffix is
        // passed without the extension text's first character.
        const QString filter = extension + QStringLiteral(" (*") + extension + QStringLiteral(");;") +
                               qtext(texts::SaveCsvLogChoice);
        const QString path = ui_.saveFileNameWithSuffix(this, filter, extension.mid(1));
        if (path.isEmpty()) return;
        // A CSV name starts the values log; it needs no Stop Saving write later.
        if (ValueView::isCsvPath(path)) {
            if (const std::optional<Message> failure = values_->startLog(toPathBytes(path))) {
                operator_.showMessage(*failure);
                return;
            }
            save_->setText(qtext(texts::MonitorStopSaving));
            return;
        }
        // The path is only remembered here; rows keep going to the session until the second press
        // writes them.
        savePath_ = toPathBytes(withDefaultSuffix(path, extension.mid(1)));
        session_->setSaving(true);
        save_->setText(qtext(session_->saveButtonText()));
        return;
    }
    // "Stop Saving" writes every row of the session, newest first.
    if (const std::optional<Message> failure = session_->writeSavedFile(savePath_))
        operator_.showMessage(*failure);
    // Saving ends even when writing failed, after its message.
    session_->setSaving(false);
    savePath_.clear();
    save_->setText(qtext(session_->saveButtonText()));
}

void DebugMonitorDialog::onExit() {
    // closing_ stops a second finish once one has begun.
    if (closing_) return;
    finish();
}

void DebugMonitorDialog::onStopDebug() {
    // The question is asked only when the gateway's information calls for it; Yes has the pump
    // also leave the debug state when it stops.
    if (closing_) return;
    // A gateway newer than 5.2 can be asked back into its configuration state.
    if (information_.asksBeforeLeaving() &&
        operator_.ask(Message{texts::DebugLeaveQuestion, {}}, Buttons::YesNo) == Answer::Yes)
        worker_->control().setLeaveOnStop(true);
    finish();
}

void DebugMonitorDialog::finish() {
    // closing_ is set before the pump stops, so its end is not shown as a lost link.
    closing_ = true;
    // The pump ends the reporting (D2 01 F0 C3) and, when asked, the debug state.
    worker_->stopPump();
    // The base reject is called, since this class's reject leads back here through onStopDebug.
    QDialog::reject();
}

// Escape and the close button go through Stop Debug, so they ask the same question.
void DebugMonitorDialog::reject() { onStopDebug(); }

void DebugMonitorDialog::keyPressEvent(QKeyEvent* event) {
    // Enter does not close the monitor.
    if (!keepOpenOnEnter(this, event)) QDialog::keyPressEvent(event);
}

}  // namespace korvex::app

/*
 * Shows the subnet test window and drives its two kinds of work on worker_: running the subnet's
 * planned Modbus commands once or cyclically, and scanning addresses 1 to 247. The worker never
 * touches widgets; it posts log lines and the end of the job to the interface thread with queued
 * calls, and leaves command results in pending_ under pendingMutex_ for showPending to copy into
 * rows_ and the table. job_ numbers each job so a finish notice from a job already stopped by hand
 * is ignored, and stopWork sets stop_ and joins the thread before the window closes or is
 * destroyed.
 */
#include "app/modbus/test_subnet_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/qt_text.h"
#include "model/texts.h"

namespace korvex::app {

namespace {

// Column headings in the order of the Column enum; the table builds its header from this array, so
// its ten entries must stay in step with ColumnCount.
const Text kColumns[] = {texts::TestSubnetColumnNode,   texts::TestSubnetColumnCommand, texts::TestSubnetColumnSlave,
                         texts::TestSubnetColumnFunction, texts::TestSubnetColumnStart, texts::TestSubnetColumnCount,
                         texts::TestSubnetColumnStatus, texts::TestSubnetColumnTime,    texts::TestSubnetColumnData,
                         texts::TestSubnetColumnValues};

// Each byte becomes two upper-case hex digits separated by spaces, for example bytes 0x0A and 0xFF
// give "0A FF"; no bytes give an empty string.
QString hexPairs(const modbus::Bytes& bytes) {
    QStringList pairs;
    for (std::uint8_t b : bytes) pairs << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return pairs.join(QLatin1Char(' '));
}

// An exception shows its name and its numeric code; a status outside the listed ones gives an
// empty cell.
QString statusText(const modbus::CommandResult& r) {
    switch (r.status) {
    case modbus::CommandStatus::Ok: return qtext(texts::TestSubnetOk);
    case modbus::CommandStatus::Exception:
        return qtext(Message{texts::TestSubnetException,
                             {std::string(modbus::exceptionName(r.exceptionCode).text), std::to_string(r.exceptionCode)}});
    case modbus::CommandStatus::NoAnswer: return qtext(texts::TestSubnetNoAnswer);
    case modbus::CommandStatus::Damaged: return qtext(texts::TestSubnetDamaged);
    case modbus::CommandStatus::Skipped: return qtext(texts::TestSubnetSkipped);
    }
    return {};
}

}  // namespace

TestSubnetDialog::TestSubnetDialog(QWidget* parent, const Project& project, std::string portPath,
                                   serial::PortOpener& opener)
    : QDialog(parent), project_(project), portPath_(std::move(portPath)), opener_(opener) {
    setWindowTitle(qtext(texts::TestSubnetTitle));
    auto* layout = new QVBoxLayout(this);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(qtext(texts::TestSubnetSubnet), this));
    subnetBox_ = new QComboBox(this);
    // Only used subnets set to Modbus master are offered; each item carries its subnet index as
    // data, shown counting from 1 (index 0 is listed as subnet 1).
    for (int i = 0; i < subnetsUsed(project_.deviceKind) && i < kSubnetCount; ++i)
        if (project_.subnet(i).protocolMode == texts::ModbusMaster.text)
            subnetBox_->addItem(QStringLiteral("%1 %2").arg(qtext(texts::TestSubnetSubnet)).arg(i + 1), i);
    controls->addWidget(subnetBox_);
    scanButton_ = new QPushButton(qtext(texts::TestSubnetScan), this);
    runOnceButton_ = new QPushButton(qtext(texts::TestSubnetRunOnce), this);
    cyclicButton_ = new QPushButton(qtext(texts::TestSubnetRunCyclically), this);
    for (QPushButton* b : {scanButton_, runOnceButton_, cyclicButton_}) {
        b->setAutoDefault(false);
        controls->addWidget(b);
    }
    allowWrites_ = new QCheckBox(qtext(texts::TestSubnetAllowWrites), this);
    // Writes start off, so a run sends no writing commands unless the user allows them.
    allowWrites_->setChecked(false);
    controls->addWidget(allowWrites_);
    controls->addStretch();
    controls->addWidget(new QLabel(qtext(texts::TestSubnetShowAs), this));
    showAsBox_ = new QComboBox(this);
    for (modbus::ValueView view : modbus::kValueViews) showAsBox_->addItem(qtext(modbus::valueViewName(view)));
    controls->addWidget(showAsBox_);
    layout->addLayout(controls);

    table_ = new QTableWidget(0, ColumnCount, this);
    QStringList headers;
    for (const Text& t : kColumns) headers << qtext(t);
    table_->setHorizontalHeaderLabels(headers);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);
    log_ = new QPlainTextEdit(this);
    log_->setReadOnly(true);
    // The log keeps at most 2000 lines; older ones drop off the top.
    log_->setMaximumBlockCount(2000);
    layout->addWidget(log_);
    resize(900, 500);

    // The copy key puts the whole table, header included, on the clipboard as tab-separated text.
    auto* copy = new QShortcut(QKeySequence::Copy, table_);
    connect(copy, &QShortcut::activated, this, [this] { QApplication::clipboard()->setText(tableText()); });
    connect(scanButton_, &QPushButton::clicked, this, &TestSubnetDialog::startScan);
    connect(runOnceButton_, &QPushButton::clicked, this, [this] { startRun(false); });
    // While any job runs this button acts as Stop, which is why setWorking leaves it enabled.
    connect(cyclicButton_, &QPushButton::clicked, this, [this] {
        if (working()) stopWork();
        else startRun(true);
    });
    // Changing the value view redraws every row; the raw data is kept, so nothing has to be read
    // again.
    connect(showAsBox_, &QComboBox::currentIndexChanged, this, &TestSubnetDialog::refreshValues);
    // With no master subnet all three work buttons stay disabled, so subnetIndex is never read
    // from an empty box.
    if (subnetBox_->count() == 0) {
        addLog(qtext(texts::TestSubnetNoMasterSubnet));
        for (QPushButton* b : {scanButton_, runOnceButton_, cyclicButton_}) b->setEnabled(false);
    }
}

// The worker captures this, so it must be stopped and joined before the members it uses are
// destroyed.
TestSubnetDialog::~TestSubnetDialog() { stopWork(); }

void TestSubnetDialog::reject() {
    stopWork();
    QDialog::reject();
}

// The subnet index stored with the chosen item, not its position in the box.
int TestSubnetDialog::subnetIndex() const { return subnetBox_->currentData().toInt(); }

void TestSubnetDialog::addLog(const QString& line) { log_->appendPlainText(line); }

void TestSubnetDialog::setWorking(bool on) {
    scanButton_->setEnabled(!on);
    runOnceButton_->setEnabled(!on);
    subnetBox_->setEnabled(!on);
    allowWrites_->setEnabled(!on);
    // Every control that would start or change a job is locked while one runs; only the cyclic
    // button stays, with its Stop text.
    cyclicButton_->setText(qtext(on ? texts::TestSubnetStop : texts::TestSubnetRunCyclically));
}

std::unique_ptr<serial::ByteLink> TestSubnetDialog::openOnWorker(const serial::LineSettings& line) {
    serial::PortOpenError error;
    auto link = opener_.open(serial::PortOpenRequest{portPath_, line}, error);
    if (!link) {
        // The same words as the transfers: the system's reason and the advice
        // that fits (a program holding the port, a refused permission).
        const QString text =
            qtext(serial::portFailureMessage(Message{texts::PortOpenFailed, {portPath_}}, portPath_, error));
        // Runs on the worker thread, so the log line is posted to the interface thread instead of
        // written here.
        QMetaObject::invokeMethod(this, [this, text] { addLog(text); }, Qt::QueuedConnection);
    }
    return link;
}

void TestSubnetDialog::startRun(bool cyclic) {
    if (working()) return;
    // planSubnet gives either a message saying why the subnet cannot be run or the plan; the
    // message is logged and no job starts.
    auto planned = modbus::planSubnet(project_, subnetIndex());
    if (auto* message = std::get_if<Message>(&planned)) {
        addLog(qtext(*message));
        return;
    }
    // The plan is shared with the worker and kept const, since both threads read it.
    auto plan = std::make_shared<const modbus::SubnetPlan>(std::get<modbus::SubnetPlan>(std::move(planned)));
    rows_.clear();
    table_->setRowCount(0);
    // One row per planned command, in plan order, so a command's position in the plan is also its
    // table row.
    for (const modbus::PlannedCommand& command : plan->commands) {
        Row row;
        row.command = command;
        row.result.command = &row.command;
        rows_.push_back(std::move(row));
    }
    table_->setRowCount(static_cast<int>(rows_.size()));
    // Every row is drawn once with no result yet, so the whole command list shows before the first
    // answer.
    for (const Row& row : rows_) showResult(row);
    // A single run passes 1 as the second option and a cyclic run passes 0; writes follow the
    // checkbox.
    const modbus::RunOptions options{allowWrites_->isChecked(), cyclic ? 0 : 1};
    stop_ = false;
    setWorking(true);
    // The job number is taken before the thread starts and travels with its finish notice to
    // workFinished.
    const std::uint64_t job = ++job_;
    worker_ = std::thread([this, plan, options, job] {
        if (auto link = openOnWorker(plan->line)) {
            modbus::Master master(*link, plan->line, plan->framing, plan->responseTimeoutMs);
            // The master polls stop_ between steps, so Stop ends the job without waiting for the
            // run's own end.
            master.stopRequested = [this] { return stop_.load(); };
            const modbus::OutputImage image;  // every output byte zero
            const auto outcome = modbus::runSubnet(master, *plan, image, options, [&](const modbus::CommandResult& r) {
                // The result's command pointer points into plan->commands, so the difference is
                // that command's index and its table row.
                const std::size_t at = static_cast<std::size_t>(r.command - plan->commands.data());
                // Results wait in one list; a single posted call shows all that
                // came meanwhile, so a fast device can not flood the window.
                bool first = false;
                {
                    const std::lock_guard<std::mutex> lock(pendingMutex_);
                    // Only the result that finds the list empty posts showPending; later ones join
                    // the list until that call takes it over.
                    first = pending_.empty();
                    pending_.emplace_back(at, r);
                }
                if (first) QMetaObject::invokeMethod(this, [this] { showPending(); }, Qt::QueuedConnection);
            });
            if (outcome.linkLost) {
                const QString text = qtext(Message{texts::ModbusPortLost, {portPath_}});
                QMetaObject::invokeMethod(this, [this, text] { addLog(text); }, Qt::QueuedConnection);
            }
        }
        // The finish notice is posted in every case, also when the port did not open, so the
        // window always leaves the working state.
        QMetaObject::invokeMethod(this, [this, job] { workFinished(job); }, Qt::QueuedConnection);
    });
}

void TestSubnetDialog::startScan() {
    if (working()) return;
    // lineOfSubnet gives the subnet's line settings, framing, timeout and nodes without planning
    // commands, or a message that is logged instead.
    auto line = modbus::lineOfSubnet(project_, subnetIndex());
    if (auto* message = std::get_if<Message>(&line)) {
        addLog(qtext(*message));
        return;
    }
    auto plan = std::make_shared<const modbus::SubnetPlan>(std::get<modbus::SubnetPlan>(std::move(line)));
    stop_ = false;
    setWorking(true);
    const std::uint64_t job = ++job_;
    worker_ = std::thread([this, plan, job] {
        if (auto link = openOnWorker(plan->line)) {
            // A scan waits at most 100 ms per address: a subnet timeout of 1000 ms gives 100, one
            // of 50 ms stays 50.
            modbus::Master master(*link, plan->line, plan->framing, std::min(plan->responseTimeoutMs, 100));
            master.stopRequested = [this] { return stop_.load(); };
            // The callback comes once per address: found addresses, with their exception when one
            // came back, go to the log, and every other address shows as progress in the window
            // title.
            const auto outcome = modbus::scanBus(master, 1, 247, [this](int address, const modbus::ScanHit* hit) {
                QString text;
                if (hit && hit->exceptionCode)
                    text = qtext(Message{texts::TestSubnetScanFoundException,
                                         {std::to_string(address), std::to_string(*hit->exceptionCode),
                                          std::string(modbus::exceptionName(*hit->exceptionCode).text)}});
                else if (hit)
                    text = qtext(Message{texts::TestSubnetScanFound, {std::to_string(address)}});
                else
                    text = qtext(Message{texts::ModbusScanProgress, {std::to_string(address), "1", "247"}});
                QMetaObject::invokeMethod(this, [this, text, found = hit != nullptr] {
                    if (found) addLog(text);
                    else setWindowTitle(qtext(texts::TestSubnetTitle) + QStringLiteral(" - ") + text);
                }, Qt::QueuedConnection);
            });
            QStringList lines;
            // The summary only follows a scan that ran to its end: project nodes that stayed
            // silent, answering addresses summarizeScan lists as unknown, then the number of hits.
            if (!outcome.stopped && !outcome.linkLost) {
                const auto summary = modbus::summarizeScan(plan->nodes, outcome.hits, 1, 247);
                for (const auto& node : summary.silentNodes)
                    lines << qtext(Message{texts::ModbusScanSilentNode, {node.name, std::to_string(node.address)}});
                for (int address : summary.unknownDevices)
                    lines << qtext(Message{texts::ModbusScanUnknownDevice, {std::to_string(address)}});
                lines << qtext(Message{texts::ModbusScanDone, {std::to_string(outcome.hits.size())}});
            }
            if (outcome.linkLost) lines << qtext(Message{texts::ModbusPortLost, {portPath_}});
            // All summary lines are posted in one call, so they reach the log together.
            QMetaObject::invokeMethod(this, [this, lines] {
                for (const QString& l : lines) addLog(l);
            }, Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(this, [this, job] { workFinished(job); }, Qt::QueuedConnection);
    });
}

void TestSubnetDialog::stopWork() {
    // stop_ is set before the join so the worker leaves its loop; the join blocks the interface
    // thread until it has.
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    // The finish notice of the joined job may still be queued; with job_ moved on, workFinished
    // drops it.
    ++job_;  // its end, still on its way, is stale now
    // Results the worker left before it stopped are still drawn, and the title loses any scan
    // progress text.
    showPending();
    setWindowTitle(qtext(texts::TestSubnetTitle));
    setWorking(false);
}

// Joining here lets working() turn false only after the thread has really ended.
void TestSubnetDialog::workFinished(std::uint64_t job) {
    // A job stopped by hand was joined then; a newer job may be running now.
    if (job != job_) return;
    if (worker_.joinable()) worker_.join();
    showPending();
    setWindowTitle(qtext(texts::TestSubnetTitle));
    setWorking(false);
    // workEnded is emitted only for a job that ended on its own, not for one stopped through
    // stopWork.
    emit workEnded();
}

void TestSubnetDialog::showPending() {
    std::vector<std::pair<std::size_t, modbus::CommandResult>> results;
    {
        const std::lock_guard<std::mutex> lock(pendingMutex_);
        // The list is swapped out under the lock, so the worker is not held up while rows are
        // drawn.
        results.swap(pending_);
    }
    std::vector<bool> changed(rows_.size(), false);
    for (auto& [at, result] : results) {
        // Results for rows that no longer exist are dropped.
        if (at >= rows_.size()) continue;
        rows_[at].result = result;
        // The copied result points into the worker's plan; it is pointed back at the row's own
        // command.
        rows_[at].result.command = &rows_[at].command;
        changed[at] = true;
    }
    // Each row is drawn once, however many results for it came since the last call; the last one
    // wins.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (changed[i]) showResult(rows_[i]);
}

void TestSubnetDialog::showResult(const Row& row) {
    // row must be an element of rows_; its position there is its table row.
    const int at = static_cast<int>(&row - rows_.data());
    const modbus::Request& q = row.command.request;
    const modbus::CommandResult& r = row.result;
    // A row counts as done once it has a round-trip time or was skipped; until then its status
    // cell stays empty.
    const bool done = r.roundTripMs.has_value() || r.status == modbus::CommandStatus::Skipped;
    // The cells follow the Column order; values are shown in the view chosen in the show-as box,
    // the first view when nothing is chosen.
    const QString cells[ColumnCount] = {
        fromProject(row.command.nodeName),
        QString::number(row.command.index),
        QString::number(q.slave),
        fromUtf8(functionText(std::to_string(q.function))),
        QString::number(q.start),
        QString::number(q.count),
        done ? statusText(r) : QString(),
        r.roundTripMs ? QString::number(*r.roundTripMs) : QString(),
        hexPairs(r.data),
        fromUtf8(modbus::valuesText(r.data, q.function, q.count,
                                    modbus::kValueViews[static_cast<std::size_t>(std::max(0, showAsBox_->currentIndex()))])),
    };
    QColor background;
    // Exception rows get a light red background and unanswered rows grey; every other row keeps
    // the default.
    if (done && r.status == modbus::CommandStatus::Exception) background = QColor(255, 170, 170);
    if (done && r.status == modbus::CommandStatus::NoAnswer) background = QColor(200, 200, 200);
    for (int c = 0; c < ColumnCount; ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        if (background.isValid()) item->setBackground(background);
        table_->setItem(at, c, item);
    }
}

void TestSubnetDialog::refreshValues() {
    for (const Row& row : rows_) showResult(row);
}

QString TestSubnetDialog::tableText() const {
    QStringList lines;
    QStringList header;
    // Missing cells give empty fields, so every line has ColumnCount fields; two table rows give
    // three lines, each ended by a newline.
    for (int c = 0; c < ColumnCount; ++c) header << table_->horizontalHeaderItem(c)->text();
    lines << header.join(QLatin1Char('\t'));
    for (int r = 0; r < table_->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ColumnCount; ++c) cells << (table_->item(r, c) ? table_->item(r, c)->text() : QString());
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace korvex::app

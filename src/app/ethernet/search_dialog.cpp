/*
 * Wraps net::DeviceSearch in a window driven by three event sources: the pass timer, a single-shot
 * timer that ends each receive window, and the socket's readiness callback. A pass opens a receive
 * window, and readWaiting feeds datagrams to the search while it is receiving. windowOver closes
 * the window, then runs any pass that fell due in the meantime. showState copies the search's
 * status, progress, button enabling and rows into the widgets after each change.
 */
#include "app/ethernet/search_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "app/qt_text.h"
#include "io/net_sockets.h"
#include "model/texts.h"

namespace korvex::app {
namespace {

// A failed open leaves the socket empty and its reason in the error string; every later socket use
// checks for the empty case.
std::unique_ptr<io::UdpDatagramSocket> openSocket(std::string* error) { return io::UdpDatagramSocket::open(error); }

}  // namespace

SearchDialog::SearchDialog(QWidget* parent, net::EthernetTarget& target)
    : QDialog(parent),
      socket_(openSocket(&socketError_)),
      clock_(std::make_unique<io::SteadyClock>()),
      search_(target, socket_.get(), io::searchBroadcastAddress(), *clock_) {
    setWindowTitle(qtext(texts::SearchTitle));
    table_ = new QTableWidget(0, 6, this);
    const Text headers[] = {texts::SearchColumnIndex, texts::SearchColumnModel,    texts::SearchColumnAddress,
                            texts::SearchColumnMac,   texts::SearchColumnFirmware, texts::SearchColumnRemote};
    const int widths[] = {43, 85, 125, 155, 75, 105};
    for (int c = 0; c < 6; ++c) {
        auto* item = new QTableWidgetItem(qtext(headers[c]));
        item->setTextAlignment(Qt::AlignCenter);
        table_->setHorizontalHeaderItem(c, item);
        // Each column gets its listed width plus 30 pixels; the first column, for example, becomes
        // 73.
        table_->setColumnWidth(c, widths[c] + 30);
    }
    table_->verticalHeader()->hide();
    table_->setShowGrid(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setMinimumWidth(720);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) { clickRow(row); });

    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    logIn_ = new QPushButton(qtext(texts::SearchLogIn), this);
    logIn_->setDefault(true);
    cancel_ = new QPushButton(qtext(texts::SearchCancel), this);
    refurbish_ = new QPushButton(qtext(texts::SearchRefurbish), this);
    connect(logIn_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(refurbish_, &QPushButton::clicked, this, &SearchDialog::onRefurbish);

    auto* buttons = buttonRow({refurbish_}, {logIn_, cancel_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    // The pass timer ticks at the search's own period, and it is started only while the search
    // reports that its timer runs.
    timer_.setInterval(net::DeviceSearch::kPassPeriodMs);
    connect(&timer_, &QTimer::timeout, this, &SearchDialog::onTimer);
    windowEnd_.setSingleShot(true);
    windowEnd_.setTimerType(Qt::PreciseTimer);
    connect(&windowEnd_, &QTimer::timeout, this, &SearchDialog::windowOver);
    if (socket_) socket_->onDatagramsWaiting([this] { readWaiting(); });
    // begin may open a receive window at once, as the fixed-address query does, so windowOpened
    // and the timer follow it, and showState comes last.
    search_.begin();
    windowOpened();
    startTimerIfSearching();
    showState();
}

SearchDialog::~SearchDialog() = default;

void SearchDialog::startTimerIfSearching() {
    if (search_.timerRunning()) timer_.start();
}

void SearchDialog::onTimer() {
    // A tick that arrives during a receive window is deferred, not dropped: windowOver runs it
    // when the window ends.
    if (search_.receiving()) {
        tickWaiting_ = true;
        return;
    }
    search_.beginPass();
    windowOpened();
    if (!search_.timerRunning()) timer_.stop();
    showState();
}

void SearchDialog::windowOpened() {
    // The end timer is armed only when the pass really opened a window; datagrams already queued
    // are read straight away.
    if (!search_.receiving()) return;
    windowEnd_.start(search_.receiveTimeLeftMs());
    readWaiting();
}

void SearchDialog::readWaiting() {
    // A bounded batch, then back to the event loop: a flood of datagrams never
    // keeps the window from painting or from its buttons.
    constexpr int kBatch = 64;
    if (!socket_) return;
    for (int n = 0; n < kBatch; ++n) {
        auto datagram = socket_->receiveFrom(net::kSearchAnswerSize, 0);
        // An empty result means nothing more is waiting and ends the batch early.
        if (!datagram) break;
        // Between receive windows datagrams are read and dropped.
        if (search_.receiving()) search_.take(*datagram);
    }
    // More waiting datagrams than one batch schedule a zero-delay continuation instead of looping;
    // readScheduled_ keeps at most one continuation pending.
    if (!readScheduled_ && socket_->hasDatagramWaiting()) {
        readScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            readScheduled_ = false;
            readWaiting();
        });
    }
    // The fixed query ends as soon as its answer came.
    if (!search_.receiving() && windowEnd_.isActive()) {
        windowEnd_.stop();
        windowOver();
    }
}

void SearchDialog::windowOver() {
    if (search_.receiving()) {
        const int left = search_.receiveTimeLeftMs();
        // While the search's clock still shows time left, the timer is re-armed for the remainder,
        // so the window ends only when the search's own time is up.
        if (left > 0) {
            windowEnd_.start(left);
            return;
        }
        search_.endReceive();
    }
    // When the search no longer times passes, the pass timer stops. Otherwise a tick deferred
    // during the window runs now, and onTimer shows the state itself.
    if (!search_.timerRunning()) {
        timer_.stop();
    } else if (tickWaiting_) {
        tickWaiting_ = false;
        onTimer();
        return;
    }
    showState();
}

void SearchDialog::onRefurbish() {
    // Refurbishing drops any open window and any deferred tick before the search restarts.
    // Resetting shownRows_ forces a full table refill even when the row count stays the same.
    windowEnd_.stop();
    tickWaiting_ = false;
    search_.refurbish();
    shownRows_ = static_cast<size_t>(-1);
    startTimerIfSearching();
    showState();
}

void SearchDialog::clickRow(int row) {
    if (search_.pick(row)) showState();
}

void SearchDialog::showState() {
    QString status = qtext(search_.statusMessage());
    // The search cannot hear answers when another program holds its port: say so.
    if (!search_.socketAvailable())
        status = qtext(Message{texts::SearchPortInUse, {std::to_string(net::kLocalUdpPort)}});
    status_->setText(status);
    progress_->setValue(search_.progress());
    logIn_->setEnabled(search_.logInEnabled());
    refurbish_->setEnabled(search_.refurbishEnabled());
    const auto& rows = search_.rows();
    // The table is refilled only when the number of rows changed; otherwise only the status,
    // progress and buttons are updated.
    if (rows.size() == shownRows_) return;
    shownRows_ = rows.size();
    table_->setRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string* texts[] = {&rows[r].indexText,    &rows[r].modelText,    &rows[r].ipText,
                                      &rows[r].macText,      &rows[r].firmwareText, &rows[r].remoteConfigText};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(fromUtf8(*texts[c]));
            item->setTextAlignment(Qt::AlignCenter);
            table_->setItem(static_cast<int>(r), c, item);
        }
    }
}

}  // namespace korvex::app

/*
 * Implements the search as a state machine over one socket and clock. begin and beginPass open a
 * receive window, take passes each arriving answer to accept, and endReceive closes the window and
 * finishes the search through finishFixed or finishBroadcast; open and pass are those same steps
 * followed by a blocking receive loop. Answers collect in entries_ and reach rows_ only when a
 * window ends with something found, the fixed query finishes, or refurbish copies them. pick then
 * writes the chosen gateway back into the shared EthernetTarget, and runSearch drives the
 * broadcast timer.
 */
#include "net/device_search.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "model/texts/net_texts.h"
#include "model/value_checks.h"

namespace korvex::net {

DeviceSearch::DeviceSearch(EthernetTarget& target, DatagramSocket* socket, std::string broadcastAddress, Clock& clock)
    : target_(target),
      socket_(socket),
      broadcast_(std::move(broadcastAddress)),
      clock_(clock),
      status_{texts::SearchStatusInitial, {}} {}

// Resets all per-search state so a reopened window starts empty. Broadcast mode only arms the
// timer, and its first request goes out on the first pass; in fixed mode a missing socket or
// failed send finishes at once with an empty list.
void DeviceSearch::begin() {
    fixed_ = target_.useFixedAddress;
    passes_ = 0;
    selected_ = -1;
    entries_.clear();
    rows_.clear();
    logInEnabled_ = false;
    receiving_ = false;
    refurbishEnabled_ = false;
    if (!fixed_) {
        progress_ = 0;
        timerRunning_ = true;
        return;
    }
    timerRunning_ = false;
    queriedAddress_ = plainAddress(target_.targetAddress);
    if (!socket_ || !socket_->sendTo(searchRequest(), target_.targetAddress, kGatewayPort)) {
        finishFixed();
        return;
    }
    receiving_ = true;
    receiveEndsMs_ = clock_.nowMs() + kFixedReceiveTimeoutMs;
}

void DeviceSearch::open() {
    begin();
    receiveUntilWindowEnds();
}

void DeviceSearch::beginPass() {
    if (fixed_ || !timerRunning_ || receiving_) return;
    // passes_ counts ticks, so the sixth tick ends the search without sending and at most five
    // requests go out; progress climbs 20 per pass to 100.
    if (++passes_ > kMaxPasses) {
        finishBroadcast();
        return;
    }
    progress_ = std::min(100, progress_ + kProgressStep);
    // A failed send opens no window, but the pass still counts, so a search without a socket ends
    // after its ticks with an empty list.
    if (!socket_ || !socket_->sendTo(searchRequest(), broadcast_, kGatewayPort)) return;
    receiving_ = true;
    receiveEndsMs_ = clock_.nowMs() + kBroadcastReceiveTimeoutMs;
}

void DeviceSearch::pass() {
    beginPass();
    receiveUntilWindowEnds();
}

// take may close the window early. A receive that gets nothing in the time left, or a missing
// socket, leaves the loop, and endReceive then closes the window.
void DeviceSearch::receiveUntilWindowEnds() {
    while (receiving_) {
        const int left = receiveTimeLeftMs();
        if (left <= 0 || !socket_) break;
        auto datagram = socket_->receiveFrom(kSearchAnswerSize, left);
        if (!datagram) break;
        take(*datagram);
    }
    if (receiving_) endReceive();
}

int DeviceSearch::receiveTimeLeftMs() const {
    if (!receiving_) return 0;
    const std::int64_t left = receiveEndsMs_ - clock_.nowMs();
    // Clamped to 0..1000, so an expired window gives 0 and a clock step backwards cannot produce a
    // wait longer than the longest window.
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, kFixedReceiveTimeoutMs));
}

void DeviceSearch::take(const Datagram& datagram) {
    // A datagram handed in after the deadline is dropped even though the window was not yet
    // closed.
    if (!receiving_ || receiveTimeLeftMs() <= 0) return;
    if (fixed_) {
        // Only the address asked may answer; anything else is someone else's.
        if (plainAddress(datagram.address) != queriedAddress_) return;
        auto device = decodeSearchAnswer(datagram.bytes, kSearchAnswerSize);
        if (!device) return;
        accept(std::move(*device));
        endReceive();
        return;
    }
    if (auto device = decodeSearchAnswer(datagram.bytes, kSearchAnswerSize)) accept(std::move(*device));
}

void DeviceSearch::accept(FoundDevice device) {
    if (fixed_) {
        device.indexText = std::string(1, '1');  // the one answer of the query
        // The fixed address's own answer decides whether Download may write.
        target_.remoteConfigAllowed = device.remoteConfigAllowed;
        entries_.push_back(std::move(device));
        return;
    }
    // A gateway that answers again (same MAC address) keeps its first row.
    const bool known = std::any_of(entries_.begin(), entries_.end(),
                                   [&](const FoundDevice& e) { return e.macText == device.macText; });
    if (known) return;
    // Rows are numbered from 1 in order of first answer; the third distinct gateway gets
    // searchIndexText(3).
    device.indexText = searchIndexText(static_cast<int>(entries_.size()) + 1);
    entries_.push_back(std::move(device));
}

void DeviceSearch::endReceive() {
    if (!receiving_) return;
    receiving_ = false;
    if (fixed_) {
        finishFixed();
        return;
    }
    // A broadcast pass that found nothing leaves the timer running, so the next tick sends again;
    // one that found gateways ends the search and shows it as complete.
    if (entries_.empty()) return;
    finishBroadcast();
    passes_ = kMaxPasses;
    progress_ = 100;
    rows_ = entries_;
}

void DeviceSearch::finishFixed() {
    rows_ = entries_;
    status_ = entries_.empty() ? Message{texts::NoGatewayAnsweredAt, {target_.targetAddress}}
                               : Message{texts::SearchFinished, {}};
    progress_ = 100;
    refurbishEnabled_ = true;
}

void DeviceSearch::finishBroadcast() {
    timerRunning_ = false;
    status_ = Message{texts::SearchFinished, {}};
    refurbishEnabled_ = true;
}

// Fixed mode sends no new query and only re-shows what the query found, and not while its window
// is open. Broadcast mode restarts from zero; clearing receiving_ abandons any open window, so
// late datagrams are ignored.
void DeviceSearch::refurbish() {
    if (fixed_) {
        if (!receiving_) rows_ = entries_;
        return;
    }
    passes_ = 0;
    status_ = Message{texts::SearchStatusRunning, {}};
    rows_.clear();
    entries_.clear();
    progress_ = 0;
    refurbishEnabled_ = false;
    logInEnabled_ = false;
    selected_ = -1;
    receiving_ = false;
    timerRunning_ = true;
}

bool DeviceSearch::pick(int row) {
    // Indexes rows_, not entries_, so only a row the list shows can be picked.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
    selected_ = row;
    logInEnabled_ = true;
    const FoundDevice& picked = rows_[static_cast<size_t>(row)];
    target_.targetAddress = picked.ipText;
    target_.remoteConfigAllowed = picked.remoteConfigAllowed;
    return true;
}

void runSearch(DeviceSearch& search, Clock& clock) {
    search.open();
    // Ticks follow a fixed schedule. If a pass overran, due moves up to now: with due 900 and the
    // clock at 1000, the next pass runs at once and the one after at 1300, instead of several
    // catching up.
    std::int64_t due = clock.nowMs() + DeviceSearch::kPassPeriodMs;
    while (search.timerRunning()) {
        clock.sleepUntil(due);
        search.pass();
        due += DeviceSearch::kPassPeriodMs;
        if (due < clock.nowMs()) due = clock.nowMs();
    }
}

std::string plainAddress(const std::string& text) {
    if (!isValidIPv4(text)) return text;
    std::int64_t part[4] = {};
    std::size_t at = 0;
    for (auto& value : part) {
        // The last part has no following dot, so find gives npos, which is clamped to the text's
        // end.
        const std::size_t dot = std::min(text.find('.', at), text.size());
        value = parseDecimal(std::string_view(text).substr(at, dot - at)).value_or(0);
        at = dot + 1;
    }
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", static_cast<int>(part[0]), static_cast<int>(part[1]),
                  static_cast<int>(part[2]), static_cast<int>(part[3]));
    return buf;
}

}  // namespace korvex::net

#pragma once
// The device search: the state behind the search window, as a machine driven
// pass by pass (the window's 300 ms timer, or runSearch on a clock).
//
// Broadcast mode: each pass sends the search request to the broadcast address
// and then receives for 350 ms after the send, however many datagrams arrive;
// the first pass that found gateways ends the search, and so does the sixth
// tick (five passes sent). Fixed-address mode: one query of the typed address
// when the search opens, which takes only answers from that address within
// 1000 ms. Only complete 68-byte answers count; anything else is skipped.
//
// Receiving comes in two forms over the same steps. The blocking form (open(),
// pass()) receives on the socket until the receive window closes; the CLI and
// the tests use it. The event form (begin(), beginPass(), then take() for each
// datagram and endReceive() when the window is over) lets a window drive the
// search from its event loop without ever waiting on the socket.
#include <cstdint>
#include <string>
#include <vector>

#include "model/texts/text.h"
#include "net/ethernet_target.h"
#include "net/net_link.h"
#include "net/search_answer.h"

namespace korvex::net {

// The product's broadcast destination, unless KORVEX_SEARCH_BROADCAST names another.
constexpr const char* kDefaultBroadcastAddress = "255.255.255.255";

class DeviceSearch {
public:
    static constexpr int kPassPeriodMs = 300;
    static constexpr int kMaxPasses = 5;
    static constexpr int kProgressStep = 20;
    // How long a broadcast pass receives after its request was sent (in total).
    static constexpr int kBroadcastReceiveTimeoutMs = 350;
    // How long the fixed-address query waits for its answer (in total).
    static constexpr int kFixedReceiveTimeoutMs = 1000;

    // socket nullptr: the local socket could not be made (port taken); the search
    // then runs its passes and ends with an empty list. broadcastAddress is the
    // destination of broadcast passes; clock times the receive windows.
    DeviceSearch(EthernetTarget& target, DatagramSocket* socket, std::string broadcastAddress, Clock& clock);

    // Set-up when the window opens: broadcast mode starts the timer; fixed-address
    // mode queries targetAddress and waits for its answer.
    void open();
    // One timer tick (broadcast mode), receiving until the pass is over.
    void pass();
    // "Refurbish".
    void refurbish();
    // A click in the list: a row index 0 or more that exists picks that gateway
    // (targetAddress := its address, remoteConfigAllowed := its permission,
    // "Iog In" enabled). Returns whether it did.
    bool pick(int row);

    // The event form. begin() is open() without waiting for the fixed query's
    // answer; beginPass() is pass() without receiving.
    void begin();
    void beginPass();
    // Whether a receive window is open (a pass or the fixed query is waiting).
    bool receiving() const { return receiving_; }
    // Milliseconds left in the open receive window (0 when it is over or none is open).
    int receiveTimeLeftMs() const;
    // A datagram that arrived while the window was open. A fixed-address answer
    // from the address asked ends the window at once.
    void take(const Datagram& datagram);
    // The receive window is over (its time ran out or the socket failed).
    void endReceive();

    bool fixedMode() const { return fixed_; }
    bool timerRunning() const { return timerRunning_; }
    bool socketAvailable() const { return socket_ != nullptr; }
    int passCount() const { return passes_; }
    int progress() const { return progress_; }
    // The status text, and the message to show with its arguments.
    const Text& status() const { return status_.id; }
    const Message& statusMessage() const { return status_; }
    bool refurbishEnabled() const { return refurbishEnabled_; }
    bool logInEnabled() const { return logInEnabled_; }
    int selectedRow() const { return selected_; }
    // The rows the list shows (entries found, once a pass or the query listed them).
    const std::vector<FoundDevice>& rows() const { return rows_; }

private:
    void receiveUntilWindowEnds();
    void finishBroadcast();
    void finishFixed();
    void accept(FoundDevice device);

    EthernetTarget& target_;
    DatagramSocket* socket_;
    std::string broadcast_;
    Clock& clock_;
    bool fixed_ = false;
    bool timerRunning_ = false;
    bool receiving_ = false;
    std::int64_t receiveEndsMs_ = 0;
    std::string queriedAddress_;  // fixed mode: the address answers must come from
    int passes_ = 0;
    int progress_ = 0;
    Message status_;
    bool refurbishEnabled_ = false;
    bool logInEnabled_ = false;
    int selected_ = -1;
    std::vector<FoundDevice> entries_;
    std::vector<FoundDevice> rows_;
};

// Drives a broadcast search to its end: opens it and runs a pass at every 300 ms
// tick of the clock until the timer stops. A pass that overran its period is
// followed at once by the next (ticks do not pile up).
void runSearch(DeviceSearch& search, Clock& clock);

// A dotted IPv4 text in its plain form ("127.000.0.05" -> "127.0.0.5"); a text
// that is no dotted quad comes back unchanged.
std::string plainAddress(const std::string& text);

}  // namespace korvex::net

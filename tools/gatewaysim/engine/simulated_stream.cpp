/*
 * Puts a StreamSocket face on a NetGatewayEngine. send passes the bytes straight to the engine's
 * receive and queues its answer, and receiveSome drains that queue. The address, port and timeouts
 * are ignored, and each connect first resets the connection through close.
 */
#include "simulated_stream.h"

#include <algorithm>

namespace korvex::gatewaysim {

bool SimulatedStreamSocket::connectTo(const std::string&, std::uint16_t, int) {
    close();
    open_ = true;
    return true;
}

bool SimulatedStreamSocket::send(std::span<const std::uint8_t> bytes, int) {
    // After the engine sets closeNow, every send fails until the next connect.
    if (!open_ || connection_.closeNow) return false;
    const net::Bytes answer = engine_.receive(connection_, bytes);
    inbox_.insert(inbox_.end(), answer.begin(), answer.end());
    return true;
}

net::Received SimulatedStreamSocket::receiveSome(std::size_t wanted, int) {
    net::Received out;
    if (!open_) {
        out.end = net::ReceiveEnd::Closed;
        return out;
    }
    // Takes at most wanted bytes; the rest stay queued for later calls.
    const auto take = static_cast<std::ptrdiff_t>(std::min(wanted, inbox_.size()));
    out.bytes.assign(inbox_.begin(), inbox_.begin() + take);
    inbox_.erase(inbox_.begin(), inbox_.begin() + take);
    if (out.bytes.size() < wanted)
        out.end = connection_.closeNow ? net::ReceiveEnd::Closed : net::ReceiveEnd::TimedOut;
    return out;
}

void SimulatedStreamSocket::close() {
    open_ = false;
    // Resetting the Connection also drops any partial request and the closeNow flag.
    connection_ = {};
    inbox_.clear();
}

}  // namespace korvex::gatewaysim

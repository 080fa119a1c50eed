/*
 * Brings a gateway into its debug operating state for the monitor, reads its debug information,
 * and leaves the state again, all over one ByteLink. enterDebugState first asks for the device
 * type and judges the answer with checkAnswer. With no accepted answer, or a firmware major of 5
 * or below, it returns with the monitor still to open and no switch made. Otherwise it sends
 * SetOperatingState(Debug) and needs a confirmation whose first four bytes match the
 * acknowledgement; without that the monitor does not open and a failure message is set. The helper
 * collect gathers the answers of the later requests within a time limit.
 */
#include "monitor/debug_entry.h"

#include <algorithm>
#include <array>

#include "model/texts.h"
#include "monitor/monitor_frames.h"
#include "serial/answer_validation.h"
#include "serial/exchange.h"
#include "serial/gateway_protocol.h"

namespace korvex::monitor {

namespace {

constexpr std::size_t kDeviceTypeAnswerMax = 30;
constexpr std::size_t kMajorOffset = 3;  // 01, N, device type, major, ...
constexpr std::size_t kLeaveAnswerMax = 5;

// Collects up to `count` bytes into `out`, waiting at most limitMs in all.
std::size_t collect(serial::ByteLink& link, std::span<std::uint8_t> out, int limitMs) {
    // The deadline is fixed once, so limitMs bounds the whole collection rather than each read.
    const std::int64_t deadline = link.nowMs() + limitMs;
    std::size_t have = 0;
    // Stops when `out` is full, the link closes or time runs out. It returns the bytes gathered,
    // which may be fewer than out.size(), or none.
    while (have < out.size() && link.isOpen()) {
        const std::int64_t left = deadline - link.nowMs();
        if (left <= 0) break;
        // Waits only for the bytes still missing, and never past the deadline.
        link.waitForBytes(out.size() - have, static_cast<int>(left));
        have += link.read(out.subspan(have));
    }
    return have;
}

}  // namespace

DebugEntry enterDebugState(serial::ByteLink& link) {
    DebugEntry entry;
    // Starts true so that every early return (send failed, no answer, old firmware) still opens
    // the monitor; only a failed confirmation clears it.
    entry.openMonitor = true;
    if (!serial::sendRequest(link, serial::makeFrame(serial::command::ReadDeviceType, {}), false)) return entry;
    serial::ReceiveBuffer answer(kDeviceTypeAnswerMax);
    serial::receiveFrame(link, answer, kDeviceTypeWaitMs);
    // Only a whole, well-formed device-type answer decides the switch; anything
    // else counts as no answer: the monitor opens without it.
    const serial::AnswerCheck identity =
        serial::checkAnswer(answer.bytes(), {serial::command::ReadDeviceType, false, -1, true});
    if (!identity.accepted()) return entry;
    entry.identified = true;
    entry.firmwareMajor = identity.at(kMajorOffset);
    // A major of 5 or below ends here: identified, but switched stays false and no state request
    // is sent.
    if (entry.firmwareMajor <= 5) return entry;

    entry.switched = true;
    const Bytes request =
        serial::makeFrame(serial::command::SetOperatingState, {static_cast<std::uint8_t>(serial::OperatingState::Debug)});
    serial::ReceiveBuffer confirmation(serial::kStateSwitchBufferSize);
    // If the send fails, `confirmation` stays empty, so the check below rejects it and the failure
    // is reported.
    if (serial::sendRequest(link, request, true)) serial::receiveFrame(link, confirmation, kDebugSwitchWaitMs);
    // 0F 02 00 00 11: command, length and checksum as received, then the data unscrambled.
    const serial::AnswerCheck check =
        serial::checkAnswer(confirmation.bytes(), {serial::command::SetOperatingState, true, -1, true});
    const bool confirmed =
        check.accepted() && std::ranges::equal(check.frame.first(4), std::span(serial::kStateSwitchAcknowledgement).first(4));
    if (!confirmed) {
        entry.openMonitor = false;
        entry.failure = Message{texts::DebugSwitchFailed, {}};
    }
    return entry;
}

DebugInformationCheck readDebugInformation(serial::ByteLink& link) {
    std::array<std::uint8_t, kDebugInformationSize> answer{};
    std::size_t got = 0;
    // Only the bytes actually collected are checked, so a short or missing answer is judged by its
    // real length and not by the zero padding of `answer`.
    if (serial::sendRequest(link, debugInformationRequest(), false)) got = collect(link, answer, kInformationWaitMs);
    return checkDebugInformation(std::span(answer).first(got));
}

// A closed link gives false without trying to send.
bool sendDebugStop(serial::ByteLink& link) { return link.isOpen() && link.send(debugStopReporting()); }

bool leaveDebugState(serial::ByteLink& link) {
    if (!serial::sendRequest(link, debugLeaveFrame(), false)) return false;
    std::array<std::uint8_t, kLeaveAnswerMax> dropped{};
    // Up to five answer bytes are read and dropped within kLeaveWaitMs. The result is true
    // whenever the leave frame was sent, whatever came back.
    collect(link, dropped, kLeaveWaitMs);
    return true;
}

}  // namespace korvex::monitor

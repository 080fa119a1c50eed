/*
 * Turns the serial line's byte stream into answer frames: receive cuts frames by their header
 * length, handleFrame routes debug frames, the plain debug-exit frame and checksum or
 * unknown-command errors, and carryOut reads and writes GatewayMemory for each known request code.
 * Faults injected per request code act twice, before carrying out (Silent, ErrorFrame, Forget) and
 * after scrambling the answer (damage). The operating state is shared by every path, and setState
 * stops the debug stream whenever it leaves debug state. loadConfiguration replays stored frames
 * through the same carryOut with the state check skipped, then enters the communication state.
 */
#include "gateway_engine.h"

#include <algorithm>

#include "command_rules.h"

namespace korvex::gatewaysim {
namespace {

namespace cmd = serial::command;
using serial::OperatingState;

// The error form keeps the request code with ErrorBit set and carries two data bytes, the error
// code and 00; isErrorFrame tests that same bit in the first byte.
Bytes errorFrame(std::uint8_t command, std::uint8_t code) {
    return serial::makeFrame(static_cast<std::uint8_t>(command | cmd::ErrorBit), {code, 0x00});
}

// An acknowledgement echoes the request code with no data bytes.
Bytes acknowledgement(std::uint8_t command) { return serial::makeFrame(command, {}); }

bool isErrorFrame(const Bytes& answer) { return !answer.empty() && (answer[0] & cmd::ErrorBit); }

// Applies the faults that change an answer on its way out (after scrambling).
void damage(Answer& answer, const Fault& fault) {
    Bytes& bytes = answer.bytes;
    // Answers shorter than the frame overhead are left untouched, so the cases below can read and
    // change the first, second and last bytes without indexing past the end.
    if (bytes.size() < serial::kFrameOverhead) return;
    switch (fault.kind) {
        case FaultKind::BadChecksum:
            // Raises the last byte, the checksum, by one; 0xFF wraps to 0x00, which is still
            // wrong.
            ++bytes.back();
            break;
        case FaultKind::Late:
            // A negative lateMs is clamped to no extra delay.
            answer.delayMs = std::max(fault.lateMs, 0);
            break;
        case FaultKind::Short:
            bytes.pop_back();
            break;
        case FaultKind::WrongCommand: {
            // The neighbouring code: never the error form, and the checksum follows it.
            const std::uint8_t other = static_cast<std::uint8_t>(bytes[0] ^ 0x01);
            // Shifts the checksum by the same difference as the first byte, so the frame still
            // checks: first byte 0x05 with checksum 0x20 becomes 0x04 with 0x1F. Flipping bit 0
            // leaves ErrorBit as it was.
            bytes.back() = static_cast<std::uint8_t>(bytes.back() + other - bytes[0]);
            bytes[0] = other;
            break;
        }
        case FaultKind::Corrupt:
            // With data (length byte above zero) the first data byte at index 2 is inverted,
            // otherwise the last byte; nothing is recomputed.
            bytes[bytes[1] > 0 ? 2 : bytes.size() - 1] ^= 0xFF;
            break;
        default:
            break;
    }
}

// Byte 1 is the data length and the data follows the code and length bytes; every caller reaches
// this only after hasValidChecksum accepted the frame.
std::span<const std::uint8_t> dataOf(const Bytes& frame) {
    return std::span<const std::uint8_t>(frame).subspan(2, frame[1]);
}

// The subnet record a gateway that was never configured reports: "Modbus
// Master" at 19200 baud, 8N1, everything else 0, in the form its type uses.
Bytes factorySubnetRecord(std::uint8_t subnet, bool longForm) {
    // The long form is kLongSubnetParametersLength bytes, the short form 14; byte 0 echoes the
    // subnet that was asked for.
    Bytes record(longForm ? serial::kLongSubnetParametersLength : 0x0E, 0x00);
    record[0] = subnet;
    record[2] = 5;  // baud-rate code of 19200
    return record;
}

// Types 4, 6 and 7 get the long subnet record and a three-byte Profibus read; every other type
// gets the short record and two bytes.
bool usesLongForms(std::uint8_t deviceType) {
    return deviceType == 4 || deviceType == 6 || deviceType == 7;
}

}  // namespace

GatewayEngine::GatewayEngine(DeviceOptions options)
    : options_(options), debug_(options.debugLayout, options.reportRate) {}

int GatewayEngine::subnetCount() const { return options_.deviceType == 3 ? 4 : 1; }

// Example: firmware 5.1 combines to 51, below 52, so 48 commands; 5.2 gives 52 and 100.
std::size_t GatewayEngine::commandCapacity() const { return firmwareVersion() < 52 ? 48 : 100; }

// One fault per request code; setting another replaces it, and it acts on every later request with
// that code until clearFaults.
void GatewayEngine::setFault(std::uint8_t command, Fault fault) { faults_[command] = fault; }

void GatewayEngine::clearFaults() { faults_.clear(); }

std::vector<Answer> GatewayEngine::receive(std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
    std::vector<Answer> answers;
    if (bytes.empty()) return answers;
    // Bytes arriving more than kRequestGapMs after the previous feed drop any unfinished frame: a
    // feed at 1250 after one at 1000 is 250 ms late, so it starts afresh.
    if (!pending_.empty() && nowMs - lastByteMs_ > kRequestGapMs) pending_.clear();
    lastByteMs_ = nowMs;
    for (std::uint8_t b : bytes) {
        pending_.push_back(b);
        // Once pending_ reaches the length its header announces, the frame is swapped out, leaving
        // pending_ empty, so later bytes of the same feed begin the next frame; a request that
        // gets no answer adds nothing to the list.
        if (pending_.size() >= 2 && pending_.size() == serial::frameLengthFromHeader(pending_[1])) {
            Bytes frame;
            frame.swap(pending_);
            if (auto answer = handleFrame(std::move(frame), nowMs)) answers.push_back(std::move(*answer));
        }
    }
    return answers;
}

bool GatewayEngine::servesDebugFrames() const {
    // Firmware 5 and older have no operating states, so they serve the debug frames in any state.
    return state_ == OperatingState::Debug || options_.firmwareMajor <= 5;
}

void GatewayEngine::setState(OperatingState state) {
    state_ = state;
    if (state_ != OperatingState::Debug) debug_.stop();
}

std::optional<Answer> GatewayEngine::handleDebugFrame(const Bytes& frame, std::int64_t nowMs) {
    // A debug frame with a wrong sum gets no answer at all, whereas a configuration frame with a
    // wrong sum gets an error frame.
    if (!serial::hasValidChecksum(frame)) return std::nullopt;
    const auto data = dataOf(frame);
    switch (frame[0]) {
        case debug_frame::ReadInformation:
            // A program asking afresh starts a new session: no report may come
            // between the request and the answer it waits for.
            debug_.stop();
            return Answer{debugInformationAnswer(options_.firmwareMajor, options_.firmwareMinor,
                                                 options_.debugLayout),
                          0};
        case debug_frame::Reporting:
            // Any other data, or more than one byte, is ignored, and the Reporting frame itself is
            // never answered; each start takes a fresh command list from the current memory.
            if (data.size() == 1 && data[0] == debug_frame::StartReporting) {
                debug_.start(commandsOfGateway(memory_, options_.deviceType), nowMs);
            } else if (data.size() == 1 && data[0] == debug_frame::StopReporting) {
                debug_.stop();
            }
            return std::nullopt;
        // handleFrame routes only the three debug codes here, so this branch is the Reply frame;
        // DebugStream drops a reply that no report is waiting for.
        default:  // debug_frame::Reply
            debug_.reply(data, nowMs);
            return std::nullopt;
    }
}

std::optional<Answer> GatewayEngine::handleFrame(Bytes frame, std::int64_t nowMs) {
    // Counted before any routing, so ignored debug frames count as well.
    ++requestCount_;
    const std::uint8_t code = frame[0];
    // Outside debug state the debug frames get no answer, as from a gateway
    // that does not listen for them then.
    if (code == debug_frame::ReadInformation || code == debug_frame::Reporting || code == debug_frame::Reply) {
        return servesDebugFrames() ? handleDebugFrame(frame, nowMs) : std::nullopt;
    }
    // The debug monitor leaves with the configuration-state frame sent plain.
    static constexpr std::uint8_t kLeaveDebug[] = {cmd::SetOperatingState, 0x01, 0x01, 0x11};
    // Matched byte for byte before any checksum, rule or fault handling; any other 0F frame in
    // debug state takes the normal path below.
    if (state_ == OperatingState::Debug && std::equal(frame.begin(), frame.end(), std::begin(kLeaveDebug),
                                                      std::end(kLeaveDebug))) {
        setState(OperatingState::Configuration);
        return Answer{Bytes(std::begin(serial::kStateSwitchAcknowledgement),
                            std::end(serial::kStateSwitchAcknowledgement)),
                      0};
    }
    Answer answer;
    // A bad checksum is checked before the rule, and both refusals happen before faults are looked
    // up, though damage below can still alter these error answers.
    const CommandRule* rule = findRule(code);
    if (!serial::hasValidChecksum(frame)) {
        answer.bytes = errorFrame(code, error_code::BadChecksum);
    } else if (!rule || !knowsRequest(*rule, options_.deviceType, firmwareVersion())) {
        answer.bytes = errorFrame(code, error_code::UnknownCommand);
    } else {
        // requestIsScrambled decides from the code and length byte whether this request arrives
        // scrambled; carryOut needs the plain frame.
        if (scrambles() && serial::requestIsScrambled(code, frame[1])) serial::scrambleFrame(frame);
        const auto fault = faults_.find(code);
        // A silent fault returns before scrambling and damage: no answer, and neither memory nor
        // state changes.
        if (fault != faults_.end() && fault->second.kind == FaultKind::Silent) return std::nullopt;
        if (fault != faults_.end() && fault->second.kind == FaultKind::ErrorFrame) {
            answer.bytes = errorFrame(code, fault->second.errorCode);
        } else if (fault != faults_.end() && fault->second.kind == FaultKind::Forget) {
            // Only memory_ is restored, so a forgotten SetOperatingState still switches the state
            // while forgotten writes vanish.
            const GatewayMemory kept = memory_;
            answer.bytes = carryOut(frame, false);
            memory_ = kept;
        } else {
            answer.bytes = carryOut(frame, false);
        }
    }
    // The device-type answer, error answer included, is never scrambled: the
    // program learns the firmware from it.
    if (scrambles() && code != cmd::ReadDeviceType) serial::scrambleFrame(answer.bytes);
    // Applied last, to the bytes as they go out; ErrorFrame, Forget and Silent fall through
    // damage's default unchanged.
    if (const auto fault = faults_.find(code); fault != faults_.end()) damage(answer, fault->second);
    return answer;
}

Bytes GatewayEngine::carryOut(const Bytes& request, bool fromDownloadFile) {
    const std::uint8_t code = request[0];
    const CommandRule* rule = findRule(code);
    if (!rule) return errorFrame(code, error_code::UnknownCommand);
    // A length byte not listed for this code is refused before any data byte is read.
    if (std::find(rule->lengths.begin(), rule->lengths.end(), request[1]) == rule->lengths.end()) {
        return errorFrame(code, error_code::BadLength);
    }
    // Writes are refused outside the configuration state only on scrambling firmware, and never
    // for frames loaded as the start configuration.
    if (rule->access == Access::Write && scrambles() && !fromDownloadFile &&
        state_ != OperatingState::Configuration) {
        return errorFrame(code, error_code::NotInConfigurationState);
    }
    const auto data = dataOf(request);
    // Requests that name a subnet name it in their first data byte.
    const bool namesSubnet = code == cmd::WriteSubnetParameters || code == cmd::ReadSubnetParameters ||
                             code == cmd::ClearSubnetCommands || code == cmd::ReadCommandCount ||
                             code == cmd::AddCommand || code == cmd::ReadCommandBatch;
    // Checked before memory_.subnets is indexed; on a one-subnet type any subnet byte other than 0
    // is out of range.
    if (namesSubnet && data[0] >= subnetCount()) return errorFrame(code, error_code::OutOfRange);
    SubnetMemory* subnet = namesSubnet ? &memory_.subnets[data[0]] : nullptr;

    switch (code) {
        case cmd::ReadDeviceType:
            // The answer's data: type, firmware major and minor, two zero bytes, capacity and two
            // more zeros.
            return serial::makeFrame(code, {options_.deviceType, options_.firmwareMajor,
                                             options_.firmwareMinor, 0x00, 0x00, options_.capacity,
                                             0x00, 0x00});
        case cmd::SetOperatingState:
            // A state code above Debug's value is refused; success answers with the fixed
            // state-switch acknowledgement rather than a made frame.
            if (data[0] > static_cast<std::uint8_t>(OperatingState::Debug)) {
                return errorFrame(code, error_code::OutOfRange);
            }
            setState(static_cast<OperatingState>(data[0]));
            return Bytes(std::begin(serial::kStateSwitchAcknowledgement),
                         std::end(serial::kStateSwitchAcknowledgement));
        case cmd::WriteDeviceNetParameters:
            std::copy(data.begin(), data.end(), memory_.deviceNet.begin());
            return acknowledgement(code);
        case cmd::ReadDeviceNetParameters:
            return serial::makeFrame(code, memory_.deviceNet);
        case cmd::WriteProfibusParameters:
            // Cleared first, so a shorter write leaves no stale bytes behind, whereas the
            // DeviceNet write overwrites only as many bytes as arrived.
            memory_.profibus.fill(0);
            std::copy(data.begin(), data.end(), memory_.profibus.begin());
            return acknowledgement(code);
        case cmd::ReadProfibusParameters:
            return serial::makeFrame(
                code, std::span<const std::uint8_t>(memory_.profibus)
                          .first(usesLongForms(options_.deviceType) ? 3 : 2));
        case cmd::WriteSubnetParameters:
            subnet->parameters.assign(data.begin(), data.end());
            return acknowledgement(code);
        case cmd::ReadSubnetParameters:
            // A subnet that was never written answers with the factory record.
            return serial::makeFrame(code, subnet->parameters.empty()
                                                ? factorySubnetRecord(data[0], usesLongForms(options_.deviceType))
                                                : subnet->parameters);
        case cmd::ClearSubnetCommands:
            // The clear needs 55 AA in data bytes 1 and 2; without them BadLength is answered and
            // the table is kept.
            if (data[1] != 0x55 || data[2] != 0xAA) return errorFrame(code, error_code::BadLength);
            subnet->commands.clear();
            return acknowledgement(code);
        case cmd::ReadCommandCount: {
            const auto count = subnet->commands.size();
            // Low byte first after the subnet byte: 100 commands give 64 00.
            return serial::makeFrame(code, {data[0], static_cast<std::uint8_t>(count & 0xFF),
                                             static_cast<std::uint8_t>(count >> 8)});
        }
        case cmd::AddCommand: {
            // Commands come in table order: a new one goes at the end, an index
            // already held is overwritten, a gap or a full table is refused.
            const std::size_t index = data[1];
            // Example with three commands held: index 3 appends, index 1 overwrites, index 4
            // leaves a gap and is refused, and before firmware 5.2 index 48 and up is refused.
            if (index >= commandCapacity() || index > subnet->commands.size()) {
                return errorFrame(code, error_code::OutOfRange);
            }
            CommandRecord record{};
            // The bytes after the subnet and index bytes fill the record from its start; any
            // remaining record bytes stay zero.
            std::copy(data.begin() + 2, data.end(), record.begin());
            if (index == subnet->commands.size()) {
                subnet->commands.push_back(record);
            } else {
                subnet->commands[index] = record;
            }
            return acknowledgement(code);
        }
        case cmd::ReadCommandBatch: {
            // The batch size depends on the device type minus one; batch n covers commands n×size
            // up to the end of the table.
            const std::size_t size = static_cast<std::size_t>(
                serial::commandBatchSize(static_cast<std::int32_t>(options_.deviceType) - 1));
            const std::size_t first = std::min<std::size_t>(data[1] * size, subnet->commands.size());
            const std::size_t last = std::min(first + size, subnet->commands.size());
            // Each command follows its own index byte. With size 4 and ten commands, batch 2 holds
            // commands 8 and 9, and batch 3 holds only the subnet byte.
            Bytes out{data[0]};
            for (std::size_t i = first; i < last; ++i) {
                out.push_back(static_cast<std::uint8_t>(i));
                out.insert(out.end(), subnet->commands[i].begin(), subnet->commands[i].end());
            }
            return serial::makeFrame(code, out);
        }
        case cmd::WriteTimeoutHandling:
            memory_.timeoutHandling = data[0];
            return acknowledgement(code);
        case cmd::ReadTimeoutHandling:
            return serial::makeFrame(code, {memory_.timeoutHandling});
        case cmd::WriteCharIntervals:
            std::copy(data.begin(), data.end(), memory_.charIntervals.begin());
            return acknowledgement(code);
        case cmd::ReadCharIntervals:
            return serial::makeFrame(code, memory_.charIntervals);
        case cmd::WriteProfibusAddress:
            memory_.profibusAddress = data[0];
            return acknowledgement(code);
        case cmd::ReadProfibusAddress:
            return serial::makeFrame(code, {memory_.profibusAddress});
        case cmd::WriteConfigurationModes:
            std::copy(data.begin(), data.end(), memory_.modes.begin());
            return acknowledgement(code);
        case cmd::ReadConfigurationModes:
            return serial::makeFrame(code, memory_.modes);
        case cmd::ReadProfibusConfigData: {
            // Nine data bytes: the count, then up to eight configuration bytes.
            Bytes out(9, 0x00);
            // More than eight stored bytes are cut to eight; with fewer, zeros follow them.
            const auto count = std::min<std::size_t>(memory_.profibusConfigData.size(), 8);
            out[0] = static_cast<std::uint8_t>(count);
            std::copy_n(memory_.profibusConfigData.begin(), count, out.begin() + 1);
            return serial::makeFrame(code, out);
        }
        default:
            return errorFrame(code, error_code::UnknownCommand);
    }
}

bool GatewayEngine::loadConfiguration(const std::vector<Bytes>& frames, std::string* error) {
    auto fail = [&](std::size_t index, const std::string& why) {
        // Frames are numbered from 1 in the message.
        if (error) *error = "frame " + std::to_string(index + 1) + ": " + why;
        return false;
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Bytes& frame = frames[i];
        if (!serial::hasValidChecksum(frame)) return fail(i, "not a complete frame with its checksum");
        const CommandRule* rule = findRule(frame[0]);
        if (!rule || !knowsRequest(*rule, options_.deviceType, firmwareVersion())) {
            return fail(i, "this gateway does not know the command");
        }
        // State switches in the file are skipped, not carried out; the state is set once, after
        // the last frame.
        if (rule->access == Access::SwitchState) continue;
        const Bytes answer = carryOut(frame, true);
        // Byte 2 is the error frame's first data byte, the error code.
        if (isErrorFrame(answer)) {
            return fail(i, "refused with error code " + std::to_string(answer[2]));
        }
    }
    // Reached only when every frame was accepted; a failed load keeps the writes of the frames
    // before it and leaves the state as it was.
    setState(OperatingState::Communication);
    return true;
}

}  // namespace korvex::gatewaysim

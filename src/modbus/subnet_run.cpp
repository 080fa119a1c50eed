/*
 * Turns a project's "Modbus Master" subnet settings into a checked plan and then runs that plan on
 * the bus. lineOfSubnet checks the line, framing, time-out, poll delay and addressed nodes.
 * planSubnet builds on it and adds one request per command, ending at the first value the bus
 * cannot carry. runSubnet sends each planned request through a Master, fills write data from an
 * OutputImage and hands each result to a callback. scanBus probes addresses one by one, and
 * summarizeScan compares its hits with the project's nodes; both loops check the master's stop
 * request and end as soon as the link is lost.
 */
#include "modbus/subnet_run.h"

#include <algorithm>
#include <set>

#include "model/texts.h"
#include "model/value_checks.h"

namespace korvex::modbus {

namespace {

// Gives the parsed number only when it lies in min..max inclusive, so unparsable text and an
// out-of-range value both come back as nullopt and map to one bad-setting message. The int cast is
// exact because every range passed here fits an int.
std::optional<int> numberIn(const std::string& text, std::int64_t min, std::int64_t max) {
    const auto value = parseDecimal(text);
    if (!value || *value < min || *value > max) return std::nullopt;
    return static_cast<int>(*value);
}

// The text must equal one parity's text-table name exactly; any other text gives nullopt.
std::optional<serial::Parity> parityOf(const std::string& text) {
    static const std::array<std::pair<Text, serial::Parity>, 5> kParities = {{
        {texts::Parity_None, serial::Parity::None},
        {texts::Parity_Odd, serial::Parity::Odd},
        {texts::Parity_Even, serial::Parity::Even},
        {texts::Parity_Mark, serial::Parity::Mark},
        {texts::Parity_Space, serial::Parity::Space},
    }};
    for (const auto& [name, parity] : kParities)
        if (text == name.text) return parity;
    return std::nullopt;
}

// The message's arguments are, in order, the 1-based subnet number, the rejected text and the
// field name.
Message badSetting(int subnet, const std::string& value, const char* field) {
    return {texts::ModbusBadSetting, {std::to_string(subnet), value, field}};
}

}  // namespace

// Settings are checked in a fixed order and the first that fails returns its message, so the user
// sees one problem at a time. The index is checked before project.subnet is called, and its
// message names it 1-based, so -1 is reported as 0.
std::variant<SubnetPlan, Message> lineOfSubnet(const Project& project, int subnetIndex) {
    if (subnetIndex < 0 || subnetIndex >= kSubnetCount) return Message{texts::ModbusNoSuchSubnet, {std::to_string(subnetIndex + 1)}};
    const int number = subnetIndex + 1;
    const SubnetConfig& subnet = project.subnet(subnetIndex);
    // Any mode text other than the master mode's entry refuses the subnet before its settings are
    // read.
    if (subnet.protocolMode != texts::ModbusMaster.text) return Message{texts::ModbusNotMasterSubnet, {std::to_string(number)}};
    SubnetPlan plan;
    const auto baud = numberIn(subnet.masterBaudRate, 300, 115200);
    if (!baud) return badSetting(number, subnet.masterBaudRate, "masterBaudRate");
    plan.line.baudRate = *baud;
    // Data bits are always 8; no setting is read for them.
    plan.line.dataBits = 8;
    const auto parity = parityOf(subnet.masterParity);
    if (!parity) return badSetting(number, subnet.masterParity, "masterParity");
    plan.line.parity = *parity;
    const auto stop = numberIn(subnet.masterStopBits, 1, 2);
    if (!stop) return badSetting(number, subnet.masterStopBits, "masterStopBits");
    plan.line.stopBits = *stop;
    if (subnet.masterTransmissionMode == texts::Rtu.text) plan.framing = Framing::Rtu;
    else if (subnet.masterTransmissionMode == texts::Ascii.text) plan.framing = Framing::Ascii;
    else return badSetting(number, subnet.masterTransmissionMode, "masterTransmissionMode");
    const auto timeout = numberIn(subnet.responseTimeout, 5, 60000);
    if (!timeout) return badSetting(number, subnet.responseTimeout, "responseTimeout");
    plan.responseTimeoutMs = *timeout;
    // An empty poll delay counts as 0 ms rather than an error; any other text must be 0..2500.
    const auto delay = subnet.pollDelay.empty() ? std::optional<int>(0) : numberIn(subnet.pollDelay, 0, 2500);
    if (!delay) return badSetting(number, subnet.pollDelay, "pollDelay");
    plan.pollDelayMs = *delay;
    // Only the first nodeCount table entries are read, with the count clamped to 0..kMaxNodes so
    // that a stored count out of range cannot index past the table.
    const int nodeCount = std::clamp(subnet.nodeCount, 0, kMaxNodes);
    for (int i = 0; i < nodeCount; ++i) {
        const SlaveNode& node = subnet.nodes[static_cast<std::size_t>(i)];
        // A node whose address is not 1..247 is left out without failing the plan, so plan.nodes
        // holds only nodes that have a usable address.
        if (const auto address = numberIn(node.address, 1, 247)) plan.nodes.push_back({*address, node.name});
    }
    return plan;
}

// Reuses lineOfSubnet for the line checks, then checks each command in table order. The first bad
// command ends planning with a message naming its 1-based index, the subnet number, the value and
// the field.
std::variant<SubnetPlan, Message> planSubnet(const Project& project, int subnetIndex) {
    auto result = lineOfSubnet(project, subnetIndex);
    if (auto* message = std::get_if<Message>(&result)) return *message;
    SubnetPlan plan = std::move(std::get<SubnetPlan>(result));
    const int number = subnetIndex + 1;
    const SubnetConfig& subnet = project.subnet(subnetIndex);
    const int commandCount = std::clamp(subnet.commandCount, 0, kMaxCommands);
    // No commands is an error here, although lineOfSubnet alone accepts such a subnet for a scan.
    if (commandCount == 0) return Message{texts::ModbusNoCommands, {std::to_string(number)}};
    for (int i = 0; i < commandCount; ++i) {
        const ModbusCommand& c = subnet.commands[static_cast<std::size_t>(i)];
        auto bad = [&](const std::string& value, const char* field) {
            return Message{texts::ModbusBadCommand, {std::to_string(i + 1), std::to_string(number), value, field}};
        };
        PlannedCommand planned;
        planned.index = i + 1;
        // The gateway sends the owning node's address; the command's copy follows it.
        const SlaveNode* node = nodeOfCommand(project, subnetIndex, i);
        if (node) planned.nodeName = node->name;
        // When the command belongs to a node, the node's address text is checked and sent, and the
        // command's own slaveAddress is not read.
        const std::string& slaveText = node ? node->address : c.slaveAddress;
        const auto slave = numberIn(slaveText, 1, 247);
        if (!slave) return bad(slaveText, "slaveAddress");
        // The 1..16 range only filters the text; isSupportedFunction decides which codes are
        // allowed.
        const auto function = numberIn(c.functionCode, 1, 16);
        if (!function || !isSupportedFunction(static_cast<std::uint8_t>(*function))) return bad(c.functionCode, "functionCode");
        const auto start = numberIn(c.startAddress, 0, 65535);
        if (!start) return bad(c.startAddress, "startAddress");
        const auto fc = static_cast<std::uint8_t>(*function);
        // Functions 5 and 6 always get a count of 1, and their dataCount is not read. Other
        // functions need 1..maxCount(fc), and the sum keeps the range within the 65536 addresses:
        // start 65530 with count 10 gives 65540 and is refused, while count 6 gives 65536 and
        // passes.
        std::optional<int> count = fc == 5 || fc == 6 ? std::optional<int>(1) : numberIn(c.dataCount, 1, maxCount(fc));
        if (!count || *start + *count > 65536) return bad(c.dataCount, "dataCount");
        planned.request = Request{static_cast<std::uint8_t>(*slave), fc, static_cast<std::uint16_t>(*start),
                                  static_cast<std::uint16_t>(*count), {}};
        // A mapping address is read only for writes, as hexadecimal: "1A0" gives 416. An empty
        // text or "-1" leaves it 0, so such a write sends from image address 0.
        if (isWriteFunction(fc) && !c.mappingAddress.empty() && c.mappingAddress != "-1") {
            const auto mapping = parseHex(c.mappingAddress);
            if (!mapping || *mapping > 0xFFFF) return bad(c.mappingAddress, "mappingAddress");
            planned.mappingAddress = static_cast<std::uint16_t>(*mapping);
        }
        plan.commands.push_back(std::move(planned));
    }
    return plan;
}

// Copies from `address` on and stops at the image's end: 4 bytes set at 0xFFFE store only the
// first 2.
void OutputImage::set(std::uint16_t address, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size() && address + i < bytes_.size(); ++i) bytes_[address + i] = bytes[i];
}

// The span runs from `address` to the image's end, so at 0xFFFF it holds a single byte.
std::span<const std::uint8_t> OutputImage::from(std::uint16_t address) const {
    return std::span<const std::uint8_t>(bytes_).subspan(address);
}

// With options.cycles at 0 or below, the loop runs until a stop request or a lost link. Each
// command that ends is reported, skipped writes included.
RunOutcome runSubnet(Master& master, const SubnetPlan& plan, const OutputImage& image, const RunOptions& options,
                     const std::function<void(const CommandResult&)>& report) {
    RunOutcome outcome;
    auto stopping = [&] { return master.stopRequested && master.stopRequested(); };
    // `first` makes the poll delay fall only between requests that are actually sent: there is no
    // pause before the first send, and skipped writes add none.
    bool first = true;
    for (int cycle = 1; options.cycles <= 0 || cycle <= options.cycles; ++cycle) {
        for (const PlannedCommand& command : plan.commands) {
            if (stopping()) {
                outcome.stopped = true;
                return outcome;
            }
            CommandResult result;
            result.cycle = cycle;
            result.command = &command;
            const std::uint8_t fc = command.request.function;
            // With writes not allowed, a write is reported as Skipped without touching the bus,
            // and its roundTripMs stays empty.
            if (isWriteFunction(fc) && !options.allowWrites) {
                result.status = CommandStatus::Skipped;
                if (report) report(result);
                continue;
            }
            if (!first) master.pause(plan.pollDelayMs);
            first = false;
            Request request = command.request;
            // The plan's request carries no data; for a write they are built at each send from the
            // image, starting at the command's mapping address.
            if (isWriteFunction(fc)) request.data = writeData(fc, request.count, image.from(command.mappingAddress));
            const Exchange exchange = master.transact(request);
            // A lost link ends the whole run before this command is reported, and allOk becomes
            // false.
            if (exchange.linkLost) {
                outcome.linkLost = true;
                outcome.allOk = false;
                return outcome;
            }
            // A stop that came during the exchange ends the run before this command is reported,
            // because the master's wait may have been cut short into no answer.
            if (stopping()) {
                outcome.stopped = true;
                return outcome;
            }
            result.roundTripMs = exchange.roundTripMs;
            switch (exchange.answer.status) {
            case AnswerStatus::Ok: result.status = CommandStatus::Ok; break;
            case AnswerStatus::Exception: result.status = CommandStatus::Exception; break;
            case AnswerStatus::NoAnswer: result.status = CommandStatus::NoAnswer; break;
            case AnswerStatus::Damaged: result.status = CommandStatus::Damaged; break;
            }
            result.exceptionCode = exchange.answer.exceptionCode;
            // For a write, the reported data are the bytes sent, not the slave's reply.
            result.data = isWriteFunction(fc) ? request.data : exchange.answer.data;
            // Only Ok counts as success here; Skipped results never reach this line, so they leave
            // allOk true.
            if (result.status != CommandStatus::Ok) outcome.allOk = false;
            if (report) report(result);
        }
    }
    return outcome;
}

// The range is clamped to 1..247, so 0..300 probes 1..247, and from greater than to probes
// nothing. Each probe reads one holding register at address 0 with function 3.
ScanOutcome scanBus(Master& master, int from, int to, const std::function<void(int, const ScanHit*)>& progress) {
    ScanOutcome outcome;
    for (int address = std::max(from, 1); address <= std::min(to, 247); ++address) {
        if (master.stopRequested && master.stopRequested()) {
            outcome.stopped = true;
            break;
        }
        const Exchange exchange = master.transact(Request{static_cast<std::uint8_t>(address), 3, 0, 1, {}});
        if (exchange.linkLost) {
            outcome.linkLost = true;
            break;
        }
        const ScanHit* hit = nullptr;
        // An exception answer still proves that a device has this address; NoAnswer and Damaged do
        // not.
        if (exchange.answer.status == AnswerStatus::Ok || exchange.answer.status == AnswerStatus::Exception) {
            ScanHit found{address, std::nullopt};
            if (exchange.answer.status == AnswerStatus::Exception) found.exceptionCode = exchange.answer.exceptionCode;
            outcome.hits.push_back(found);
            // `hit` points into outcome.hits and is good only for the progress call, since the
            // next push_back may move the vector.
            hit = &outcome.hits.back();
        }
        // progress hears every probed address, with a null hit when nothing well-formed answered.
        if (progress) progress(address, hit);
    }
    return outcome;
}

// Sets count repeated addresses once, and unknownDevices comes out in ascending order. Silent
// nodes keep the nodes' order and are limited to from..to. Every node's address counts as known
// even outside that range, so an address that belongs to a node is never reported as unknown.
ScanSummary summarizeScan(const std::vector<SubnetNode>& nodes, const std::vector<ScanHit>& hits, int from, int to) {
    ScanSummary summary;
    std::set<int> answered;
    for (const ScanHit& hit : hits) answered.insert(hit.address);
    std::set<int> known;
    for (const SubnetNode& node : nodes) {
        known.insert(node.address);
        if (node.address >= from && node.address <= to && !answered.count(node.address)) summary.silentNodes.push_back(node);
    }
    for (int address : answered)
        if (!known.count(address)) summary.unknownDevices.push_back(address);
    return summary;
}

// Only the listed codes have names; 0x07, 0x09 and any other value give the unknown-exception
// entry.
Text exceptionName(std::uint8_t code) {
    switch (code) {
    case 0x01: return texts::ModbusException01;
    case 0x02: return texts::ModbusException02;
    case 0x03: return texts::ModbusException03;
    case 0x04: return texts::ModbusException04;
    case 0x05: return texts::ModbusException05;
    case 0x06: return texts::ModbusException06;
    case 0x08: return texts::ModbusException08;
    case 0x0A: return texts::ModbusException0A;
    case 0x0B: return texts::ModbusException0B;
    default: return texts::ModbusExceptionUnknown;
    }
}

// The exception code is printed in decimal, so 0x0A gives "exception 10". The final return covers
// a status value outside the enum.
std::string statusWord(const CommandResult& result) {
    switch (result.status) {
    case CommandStatus::Ok: return "ok";
    case CommandStatus::Exception: return "exception " + std::to_string(result.exceptionCode);
    case CommandStatus::NoAnswer: return "no answer";
    case CommandStatus::Damaged: return "damaged";
    case CommandStatus::Skipped: return "skipped";
    }
    return "damaged";
}

}  // namespace korvex::modbus

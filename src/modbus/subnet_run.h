#pragma once
// Running a "Modbus Master" subnet's command list from the PC, and scanning a
// bus for the slave addresses that answer.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/project.h"
#include "model/texts/text.h"
#include "modbus/modbus_master.h"

namespace korvex::modbus {

struct PlannedCommand {
    int index = 0;          // 1-based position in the subnet's command table
    std::string nodeName;   // the owning node's name (empty when it has none)
    Request request;        // the write's data are filled in when it runs
    std::uint16_t mappingAddress = 0;  // where a write's bytes come from
};

struct SubnetNode {
    int address = 0;
    std::string name;
};

// What the gateway would do on the subnet: its line, its time-outs and its commands.
struct SubnetPlan {
    serial::LineSettings line;
    Framing framing = Framing::Rtu;
    int responseTimeoutMs = 300;
    int pollDelayMs = 0;
    std::vector<PlannedCommand> commands;
    std::vector<SubnetNode> nodes;  // the nodes that have an address
};

// The plan of subnet `subnetIndex` (0-based), or the message why it can not run:
// not a "Modbus Master" subnet, no commands, or a setting or command whose
// value the bus can not carry.
std::variant<SubnetPlan, Message> planSubnet(const Project& project, int subnetIndex);
// Only the line settings, time-outs and nodes of a "Modbus Master" subnet
// (what a scan of its bus needs).
std::variant<SubnetPlan, Message> lineOfSubnet(const Project& project, int subnetIndex);

// The output memory the write commands send from: every byte zero unless set.
class OutputImage {
public:
    void set(std::uint16_t address, std::span<const std::uint8_t> bytes);
    std::span<const std::uint8_t> from(std::uint16_t address) const;

private:
    std::array<std::uint8_t, 0x10000> bytes_{};
};

enum class CommandStatus { Ok, Exception, NoAnswer, Damaged, Skipped };

struct CommandResult {
    int cycle = 1;
    const PlannedCommand* command = nullptr;
    CommandStatus status = CommandStatus::Skipped;
    std::uint8_t exceptionCode = 0;
    std::optional<std::int64_t> roundTripMs;  // none when skipped
    Bytes data;  // the answer's data, or for a write the bytes written
};

struct RunOptions {
    bool allowWrites = false;
    int cycles = 1;  // 0: until stopped
};

struct RunOutcome {
    bool linkLost = false;
    bool stopped = false;
    bool allOk = true;  // every command ok or skipped
};

// Runs the list `options.cycles` times, reporting each command as it ends.
// Waits the poll delay between commands.
RunOutcome runSubnet(Master& master, const SubnetPlan& plan, const OutputImage& image, const RunOptions& options,
                     const std::function<void(const CommandResult&)>& report);

struct ScanHit {
    int address = 0;
    std::optional<std::uint8_t> exceptionCode;  // answered with an exception
};

struct ScanOutcome {
    std::vector<ScanHit> hits;
    bool linkLost = false;
    bool stopped = false;
};

// Probes every address from `from` to `to` with a read of one holding register
// at address 0: any well-formed answer, an exception included, is a device.
// `progress` hears each address as it is done (and whether it answered).
ScanOutcome scanBus(Master& master, int from, int to,
                    const std::function<void(int address, const ScanHit* hit)>& progress);

struct ScanSummary {
    std::vector<SubnetNode> silentNodes;  // project nodes that did not answer
    std::vector<int> unknownDevices;      // answered, but in no node
};
// Compares a scan of addresses from..to with the project's nodes in that range.
ScanSummary summarizeScan(const std::vector<SubnetNode>& nodes, const std::vector<ScanHit>& hits, int from, int to);

// The exception's standard name, or "Unknown exception" (text table entries).
Text exceptionName(std::uint8_t code);
// "ok", "exception 2", "no answer", "damaged", "skipped".
std::string statusWord(const CommandResult& result);

}  // namespace korvex::modbus

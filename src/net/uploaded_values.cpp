/*
 * Walks an uploaded project in block order and returns the grid row label of the first value the
 * editor would refuse. The order is the IP-assignment choice, then the five addresses, then each
 * transfer subnet's serial settings followed by its used commands. Each check is either a range
 * test on the text or membership in a choice list. The first failure ends the walk, so later bad
 * values are not reported.
 */
#include "net/uploaded_values.h"

#include <algorithm>

#include "model/texts.h"
#include "model/value_checks.h"
#include "model/value_ranges.h"
#include "net/config_block.h"

namespace korvex::net {
namespace {

namespace T = texts;

// Function codes 1 to 4 count as reads; this picks which mapping address range applies.
bool isReadFunction(int fc) { return fc >= 1 && fc <= 4; }

std::optional<Text> commandOutOfRange(const Project& p, const ModbusCommand& c) {
    if (!ranges::kSlaveAddress.containsText(c.slaveAddress)) return T::LabelNodeSlaveAddress;
    if (functionText(c.functionCode).empty()) return T::LabelFunctionCode;
    // The function text already matched a choice above; a failed parse would give 0, which
    // isReadFunction treats as a write.
    const int fc = static_cast<int>(parseDecimal(c.functionCode).value_or(0));
    if (!ranges::kStartAddress.containsText(c.startAddress)) return T::LabelStartingAddress;
    const auto count = parseDecimal(c.dataCount);
    // When mostDataCount gives no upper bound, only the lower limit of 1 applies; a count of 0 or
    // one that does not parse is refused either way.
    const auto most = mostDataCount(p.deviceKind, p.flags, fc);
    if (!count || *count < 1 || (most && *count > *most)) return T::LabelNumberOfData;
    const auto mapping = parseHex(c.mappingAddress);
    // A mapping address that does not parse is refused; one for which the range check has no
    // answer (nullopt) passes.
    if (!mapping || !mappingAddressInRange(p.deviceKind, isReadFunction(fc), *mapping).value_or(true))
        return T::LabelMappingAddress;
    if (!ranges::kBitOffset.containsText(c.bitOffset)) return T::LabelBitOffset;
    return std::nullopt;
}

std::optional<Text> subnetOutOfRange(const Project& p, const SubnetConfig& s) {
    // The grid names the baud rate row by kind.
    const bool k36 = p.deviceKind == 3 || p.deviceKind == 6;
    if (!isChoice(baudRateChoices(p.deviceKind), s.masterBaudRate)) return k36 ? T::LabelBaudRate : T::LabelModbusBaudRate;
    if (!isChoice(dataBitsChoices(), s.masterDataBits)) return T::LabelDataBits;
    if (!isChoice(parityChoices(), s.masterParity)) return T::LabelParityCheck;
    if (!isChoice(stopBitsChoices(), s.masterStopBits)) return T::LabelStopBits;
    if (!ranges::kResponseTimeout.containsText(s.responseTimeout)) return T::LabelResponseTimeout;
    if (!ranges::kPollDelay.containsText(s.pollDelay)) return T::LabelPollDelay;
    if (!isChoice(outputModeChoices(), s.outputMode)) return T::LabelOutputMode;
    if (!ranges::kScanRate.containsText(s.scanRate)) return T::LabelScanRate;
    // Only the first commandCount commands are checked, clamped to 0..kMaxCommands, so a negative
    // count checks none.
    for (int k = 0; k < std::clamp(s.commandCount, 0, kMaxCommands); ++k)
        if (auto bad = commandOutOfRange(p, s.commands[static_cast<size_t>(k)])) return bad;
    return std::nullopt;
}

}  // namespace

std::optional<Text> firstValueOutOfRange(const Project& p) {
    const FieldbusSettings& f = p.fieldbus;
    if (!isChoice(assignIpModeChoices(), f.assignIpMode)) return T::LabelAssignIpMode;
    const std::pair<const std::string*, Text> addresses[] = {
        {&f.ipAddress, T::LabelIpAddress}, {&f.subnetMask, T::LabelSubnetMask},
        {&f.gatewayAddress, T::LabelGatewayAddress}, {&f.dns1, T::LabelDns1}, {&f.dns2, T::LabelDns2}};
    for (const auto& [address, label] : addresses)
        if (!isValidIPv4(*address)) return label;
    // Subnets are checked in index order after the addresses, following the order of the block.
    for (int s = 0; s < kTransferSubnets; ++s)
        if (auto bad = subnetOutOfRange(p, p.subnet(s))) return bad;
    return std::nullopt;
}

}  // namespace korvex::net

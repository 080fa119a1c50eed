#pragma once
// The ranges and choice lists a typed or chosen value must keep. The editor's
// commit rules and lists take them from here, and so does every reader that
// brings values into a project from outside (an uploaded configuration block),
// so both accept exactly the same values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

struct VariantFlags;

struct IntegerRange {
    std::int64_t min;
    std::int64_t max;
    bool contains(std::int64_t value) const { return value >= min && value <= max; }
    // The whole text is a plain decimal (digits only) within the range.
    bool containsText(std::string_view text) const;
};

namespace ranges {
// Subnet settings.
inline constexpr IntegerRange kResponseTimeout{5, 60000};
inline constexpr IntegerRange kPollDelay{0, 2500};
inline constexpr IntegerRange kScanRate{1, 255};
inline constexpr IntegerRange kOutputPulse{200, 2500};
inline constexpr IntegerRange kCharInterval{10, 60000};
inline constexpr IntegerRange kFrameLength{1, 243};
inline constexpr IntegerRange kAutoSendPeriod{10, 60000};
inline constexpr IntegerRange kCharIntervalSendReceive{0, 6000};
// A Modbus slave address (of a node, of a command, of the subnet in slave mode).
inline constexpr IntegerRange kSlaveAddress{1, 247};
// Command fields.
inline constexpr IntegerRange kStartAddress{0, 65535};
inline constexpr IntegerRange kBitOffset{0, 7};
}  // namespace ranges

// The choice lists of a subnet's serial settings (grid rows 1 to 4).
std::vector<std::string> baudRateChoices(int deviceKind);
std::vector<std::string> dataBitsChoices();
std::vector<std::string> parityChoices();
std::vector<std::string> stopBitsChoices();
// The output modes a subnet offers (grid row 9).
std::vector<std::string> outputModeChoices();
// The ways an EtherNet/IP gateway gets its address.
std::vector<std::string> assignIpModeChoices();
bool isChoice(const std::vector<std::string>& choices, std::string_view value);

// The most data one command of function code fc may carry on this gateway
// variant; nullopt when only "at least 1" applies.
std::optional<std::int64_t> mostDataCount(int deviceKind, const VariantFlags& flags, int fc);

// Whether a mapping address (the gateway offset) lies in the areas of a
// DeviceNet (0), Modbus (2) or EtherNet/IP (4) gateway: read commands map into
// the input area only, write commands into either. nullopt for the kinds whose
// rule depends on more than the address (the PROFIBUS kinds).
std::optional<bool> mappingAddressInRange(int deviceKind, bool readCommand, std::int64_t address);

}  // namespace korvex

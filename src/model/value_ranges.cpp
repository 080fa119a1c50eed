/*
 * Supplies the allowed values of settings: fixed choice lists for the serial and network fields,
 * an exact, case-sensitive membership test over such a list, and, per gateway kind, the largest
 * data count of a command and the mapping addresses it may use. Kinds and function codes outside
 * these tables give std::nullopt instead of a limit.
 */
#include "model/value_ranges.h"

#include <algorithm>

#include "model/project.h"
#include "model/texts.h"
#include "model/value_checks.h"

namespace korvex {

bool IntegerRange::containsText(std::string_view text) const {
    // Text that parseDecimal does not accept, including an empty string, counts as outside the
    // range.
    const auto v = parseDecimal(text);
    return v && contains(*v);
}

std::vector<std::string> baudRateChoices(int deviceKind) {
    std::vector<std::string> l;
    // Only kind 4 leaves out 300 and 600, so it gets eight choices and every other kind gets ten.
    if (deviceKind != 4) l = {"300", "600"};
    for (auto b : {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}) l.emplace_back(b);
    return l;
}

std::vector<std::string> dataBitsChoices() { return {"8"}; }

std::vector<std::string> parityChoices() {
    return {texts::Parity_None.str(), texts::Parity_Odd.str(), texts::Parity_Even.str(), texts::Parity_Mark.str(),
            texts::Parity_Space.str()};
}

std::vector<std::string> stopBitsChoices() { return {"1", "2"}; }

std::vector<std::string> outputModeChoices() {
    return {texts::OutputCycle.str(), texts::OutputForbidden.str(), texts::OutputChangeOfValue.str()};
}

std::vector<std::string> assignIpModeChoices() {
    return {texts::ManualAssign.str(), texts::Bootp.str(), texts::Dhcp.str()};
}

bool isChoice(const std::vector<std::string>& choices, std::string_view value) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

// For example, fc 3 without legacyFlag244 on kind 1 with extendedSettingsFlag gives 122. The
// single writes 5 and 6 fall through to std::nullopt, and so does kind 4, except for a register
// code with legacyFlag244 set, which gives 84.
std::optional<std::int64_t> mostDataCount(int kind, const VariantFlags& fl, int fc) {
    if (fc == 3 || fc == 4 || fc == 16) {
        if (fl.legacyFlag244) return 84;
        if (kind == 2) return 127;
        if (kind == 1 || kind == 3) return fl.extendedSettingsFlag ? 122 : 56;
        if (kind == 0) return 36;
    } else if (fc == 1 || fc == 2 || fc == 15) {
        if (kind == 2) return 2000;
        if (kind == 0 || kind == 1 || kind == 3) return 400;
    }
    return std::nullopt;
}

std::optional<bool> mappingAddressInRange(int kind, bool read, std::int64_t value) {
    // Negative values are refused before the kind is looked at, so even a kind with no table gives
    // false here, not nullopt.
    if (value < 0) return false;
    // For kind 0, reads start at 0x02, and writes may also use 0x4000 to 0x406F: 0x4010 passes for
    // a write and fails for a read.
    if (kind == 0) return read ? (value >= 0x02 && value <= 0x9F) : (value <= 0x9F || (value >= 0x4000 && value <= 0x406F));
    if (kind == 4) return read ? value <= 0x1FF : (value <= 0x1FF || (value >= 0x4000 && value <= 0x41FF));
    if (kind == 2) return read ? value <= 0xBFF : (value <= 0xBFF || (value >= 0x4000 && value <= 0x4BFF));
    return std::nullopt;
}

}  // namespace korvex

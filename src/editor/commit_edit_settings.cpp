// What a value typed into the edit box does on the Fieldbus (or Ethernet) item
// and on a subnet item: which rows check a range, which store the text as it is,
// and which put the stored value back.
#include "editor/editor_session.h"

#include <cctype>

#include "editor/session_helpers.h"
#include "model/texts.h"
#include "model/value_checks.h"
#include "model/value_ranges.h"

namespace korvex {

using namespace editor;
namespace T = texts;

// Each branch is chosen by device kind, row or clicked label, and the first match returns; text is
// both input and output, so a refused entry is overwritten with the stored value and the cell
// shows that instead.
void EditorSession::commitFieldbusEdit(std::string& text, bool& rangeEnding) {
    FieldbusSettings& f = project_.fieldbus;
    SubnetConfig& s1 = project_.subnet(0);
    const VariantFlags& fl = project_.flags;
    const int kind = project_.deviceKind;
    const int r = currentRow_;
    const std::string& label = clickLabel_;

    // Only a plain decimal of 0 to 63 is stored, so "05" is refused even though its value is in
    // range.
    if (kind == 0 && r == 1) {
        const auto v = canonicalDecimal(text);
        if (v && *v <= 63) {
            f.deviceNetAddress = text;
        } else {
            refuse(T::RefusedPlainNumber, {"0", "63"});
            text = f.deviceNetAddress;
        }
        return;
    }
    if (kind == 4 && r >= 2 && r <= 6) {
        // Rows 2 to 6 map in order onto this table, so row 4 edits the gateway address.
        std::string* fields[] = {&f.ipAddress, &f.subnetMask, &f.gatewayAddress, &f.dns1, &f.dns2};
        std::string& field = *fields[r - 2];
        if (isValidIPv4(text)) {
            field = text;
        } else {
            refuse(T::RefusedIpAddress);
            text = field;
        }
        return;
    }
    if ((kind == 1 || kind == 3) && (fl.legacyFlag233a || fl.legacyFlag246) &&
        label == T::LabelProfibusConfigData.text) {
        // At most 24 characters, and every third character (index 2, 5, 8 and so on) must be a
        // space while the rest are hex digits or spaces; "0A 1F" passes, while "0A1F" fails at
        // index 2.
        bool ok = text.size() <= 24;
        for (size_t i = 0; ok && i < text.size(); ++i) {
            const char ch = text[i];
            if (i % 3 == 2) ok = ch == ' ';
            else ok = ch == ' ' || std::isxdigit(static_cast<unsigned char>(ch));
        }
        if (ok) {
            f.profibusConfigData = text;
        } else {
            refuse(T::RefusedConfigData);
            text = f.profibusConfigData;
        }
        return;
    }
    if (fl.extendedSettingsFlag && label == T::LabelRetransmissionTimes.text) {
        // rangeEnding tells the caller a range check ran; the cell then shows the stored count,
        // whether the new one was taken or not.
        rangeEnding = true;
        if (checkInteger(text, 2, 254, T::LabelRetransmissionTimes)) s1.retransmissionTimes = text;
        text = s1.retransmissionTimes;
        return;
    }
    if (fl.extendedSettingsFlag && label == T::LabelProfibusAddress.text) {
        rangeEnding = true;
        if (checkInteger(text, 0, 99, T::LabelProfibusAddress)) f.profibusAddress = text;
        text = f.profibusAddress;
        return;
    }
    // No rule for this row: nothing is stored (normal ending).
}

// Rows map to subnet fields, and some rows change meaning with legacyFlag244 or
// extendedSettingsFlag; rows without a rule store nothing.
void EditorSession::commitSubnetEdit(std::string& text, bool& rangeEnding, bool& blankCell) {
    SubnetConfig* cp = clickedSubnet();
    if (!cp) return;
    SubnetConfig& c = *cp;
    const SubnetConfig& s1 = project_.subnet(0);
    const VariantFlags& fl = project_.flags;
    // Sets rangeEnding, stores the text only if checkInteger accepts it, then shows blank1 of the
    // stored field in the cell.
    auto ranged = [&](std::string& field, const IntegerRange& range, const Text& label) {
        rangeEnding = true;
        if (checkInteger(text, range.min, range.max, label)) field = text;
        text = blank1(field);
    };
    switch (currentRow_) {
        case 5:
            if (fl.extendedSettingsFlag) ranged(c.slaveAddress, ranges::kSlaveAddress, T::LabelSlaveAddress);
            return;
        case 7:
            ranged(c.responseTimeout, ranges::kResponseTimeout, T::LabelResponseTimeout);
            return;
        case 8:
            ranged(c.pollDelay, ranges::kPollDelay, T::LabelPollDelay);
            return;
        case 10: {
            // The row only takes input while pulse output is the chosen output mode (set in
            // commitSubnetChoice row 9); leadingDecimal reads only the leading number.
            if (!state_.pulseOutputActive) return;
            const auto v = leadingDecimal(text);
            if (v && ranges::kOutputPulse.contains(*v)) {
                c.outputPulse = text;
            } else {
                // On refusal the stored pulse stays, but the cell is emptied and blankCell is set,
                // rather than showing the old value.
                refuse(T::RefusedNumber, {"200", "2500"});
                text.clear();
                blankCell = true;
            }
            return;
        }
        case 11:
            ranged(c.scanRate, ranges::kScanRate, T::LabelScanRate);
            return;
        case 13:
            // On legacyFlag244 the interval, frame length, start and stop characters and auto-send
            // period are stored as typed, with no check.
            if (fl.legacyFlag244) c.charInterval = text;
            else ranged(c.charInterval, ranges::kCharInterval, T::LabelCharInterval);
            return;
        case 14:
            if (fl.legacyFlag244) {
                c.frameLength = text;
            } else {
                rangeEnding = true;
                if (checkInteger(text, ranges::kFrameLength.min, ranges::kFrameLength.max, T::LabelFrameLength)) {
                    // A frame length of 243 is refused while subnet 1 has the input length prefix
                    // enabled, even when another subnet is edited; an unparsable value counts as 0
                    // and passes.
                    const bool refused = parseDecimal(text).value_or(0) == 243 && s1.inputLengthPrefix == T::Enable.text;
                    if (refused) refuse(T::RefusedFrameLength243);
                    else c.frameLength = text;
                }
                // Refused or not, the cell then shows the stored frame length.
                text = c.frameLength;
            }
            return;
        case 15:
            if (fl.legacyFlag244) c.startCharacter = text;
            return;
        case 16:
            // Row 16 is the stop character on legacyFlag244 and the auto-send period otherwise,
            // which legacy keeps at row 18.
            if (fl.legacyFlag244) c.stopCharacter = text;
            else ranged(c.autoSendPeriod, ranges::kAutoSendPeriod, T::LabelAutoSendPeriod);
            return;
        case 18:
            if (fl.legacyFlag244) c.autoSendPeriod = text;
            return;
        case 20:
            if (fl.extendedSettingsFlag) ranged(c.charIntervalSend, ranges::kCharIntervalSendReceive, T::LabelCharIntervalSend);
            return;
        case 21:
            if (fl.extendedSettingsFlag) ranged(c.charIntervalReceive, ranges::kCharIntervalSendReceive, T::LabelCharIntervalReceive);
            return;
        default:
            return;
    }
}

}  // namespace korvex

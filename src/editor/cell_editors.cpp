// Which value cells open an editor when clicked, and the entries of the list a
// cell opens (a cell without a list opens the edit box).
#include "editor/editor_session.h"

#include <algorithm>

#include "editor/session_helpers.h"
#include "model/texts.h"
#include "model/value_ranges.h"

namespace korvex {

using namespace editor;
namespace T = texts;

// Outside the grid, or before any tree selection, nothing is editable; past that, the rule depends
// on the selected node kind.
bool EditorSession::cellEditable(int r) const {
    if (r < 0 || r >= kGridRowCount || !state_.treeSelectionMade) return false;
    const size_t ri = static_cast<size_t>(r);
    const int kind = project_.deviceKind;
    switch (state_.nodeKind) {
        case NodeKind::Fieldbus:
            // Fieldbus row 0 never opens an editor, nor does a row without a field or a greyed
            // row.
            if (r == 0 || !rowHasField_[ri] || grid_[ri].grey) return false;
            // Device kind 0 with legacyFlag233b also closes row 2.
            if (kind == 0 && project_.flags.legacyFlag233b && r == 2) return false;
            return true;
        case NodeKind::Subnet: {
            if (!rowHasField_[ri] || grid_[ri].grey) return false;
            const SubnetConfig& c = project_.subnet(state_.selectedSubnet);
            // Row 5 opens only when isMode reports T::ModbusSlave for the selected subnet.
            if (r == 5 && !isMode(c, T::ModbusSlave)) return false;
            if (r == 10 && !state_.pulseOutputActive) return false;
            // Kind 4 closes rows 2 and 6 whatever the subnet's mode.
            if (kind == 4 && (r == 2 || r == 6)) return false;
            return true;
        }
        case NodeKind::Node:
            // A node offers only row 0, and only when that row has a field.
            return r == 0 && rowHasField_[0];
        case NodeKind::Command: {
            const SubnetConfig& c = project_.subnet(state_.selectedSubnet);
            const int k = state_.currentCommandIndex;
            // k is 1-based and must lie in 1..usedCount(commandCount, kMaxCommands) before
            // commands[k - 1] is read.
            if (k < 1 || k > usedCount(c.commandCount, kMaxCommands)) return false;
            const ModbusCommand& cmd = c.commands[static_cast<size_t>(k - 1)];
            const int fc = functionCodeOf(cmd);
            // Command rows depend on the function code: 2, 4 and 9 always open; 3 is closed for
            // codes 5 and 6; 5 is closed for 3, 4, 6 and 16. So code 16 opens row 3 but not row 5.
            switch (r) {
                case 2:
                case 4:
                case 9:
                    return true;
                case 3:
                    return fc != 5 && fc != 6;
                case 5:
                    return !(fc == 3 || fc == 4 || fc == 6 || fc == 16);
                case 7:
                    // Row 7 is closed for bit codes and for any byte swap other than NoSwap, and
                    // for codes 6 and 16 when the project uses the data filter.
                    if (isBitFc(fc) || cmd.byteSwap != T::NoSwap.text) return false;
                    if ((fc == 6 || fc == 16) && usesDataFilter(project_)) return false;
                    return true;
                case 10:
                    return !isBitFc(fc) && cmd.dataFilter == T::Fullword.text;
                default:
                    return false;
            }
        }
        default:
            return false;
    }
}

int EditorSession::nextEditableRow(int r) const {
    // A negative r starts the search at row 0; -1 means no later row is editable.
    for (int next = std::max(r + 1, 0); next < kGridRowCount; ++next)
        if (cellEditable(next)) return next;
    return -1;
}

std::vector<std::string> EditorSession::choiceList(int r) const {
    // The list does not depend on cellEditable or on a tree selection. Fieldbus lists are picked
    // by the row's label, subnet lists mostly by row number.
    if (r < 0 || r >= kGridRowCount) return {};
    const std::string& label = grid_[static_cast<size_t>(r)].label;
    const int kind = project_.deviceKind;
    const VariantFlags& fl = project_.flags;
    switch (state_.nodeKind) {
        case NodeKind::Fieldbus:
            if (r == 0) return {};
            if (kind == 0) {
                if (label == T::LabelDeviceNetBaudRate.text)
                    return strings({T::Baud125K.text, T::Baud250K.text, T::Baud500K.text, T::InterceptAutomatically.text});
                if (label == T::LabelDeviceNetInputSize.text) {
                    auto l = strings({"8", "16", "32", "64", "96"});
                    // Without legacyFlag245 the input list has seven sizes, up to 160; with the
                    // flag it stops at 96.
                    if (!fl.legacyFlag245) l.insert(l.end(), {"128", "160"});
                    return l;
                }
                if (label == T::LabelDeviceNetOutputSize.text) {
                    auto l = strings({"8", "16", "32", "64"});
                    if (!fl.legacyFlag245) l.insert(l.end(), {"96", "112"});
                    return l;
                }
            } else if (kind == 4) {
                if (label == T::LabelAssignIpMode.text) return assignIpModeChoices();
            } else if (kind == 1 || kind == 3) {
                if (label == T::LabelProfibusInputBytes.text || label == T::LabelProfibusOutputBytes.text)
                    return strings({"8", "16", "48", "112"});
                if (label == T::LabelInputLengthPrefix.text || label == T::LabelInputFaultReset.text ||
                    label == T::LabelCompatibilityMode.text)
                    return enableDisable();
                if (label == T::LabelTimeoutAction.text) return strings({T::ClearData.text, T::HoldData.text});
                if (label == T::LabelProfibusConfigMode.text)
                    return strings({T::UseBytesSelection.text, T::InputConfigurationData.text});
                if (label == T::LabelProfibusAddress.text)
                    return strings({T::AddressSettingUsingHardware.text, T::EnterAddressValue.text});
                if (label == T::LabelConfigurationMode.text)
                    return strings({T::ViaKorvex.text, T::ViaProfibusMasterSoftware.text});
            } else if (kind == 6) {
                // Kind 6 picks its list by row number, not by label.
                if (r == 3) return enableDisable();
            }
            // Any other kind or label falls through to an empty list.
            return {};
        case NodeKind::Subnet: {
            const SubnetConfig& c = project_.subnet(state_.selectedSubnet);
            switch (r) {
                case 0: {
                    // legacyFlag244 replaces the whole mode list whatever the device kind.
                    if (fl.legacyFlag244) return strings({T::ModbusMaster.text, T::UserConfig.text});
                    auto l = strings({T::ModbusMaster.text, T::ModbusSlave.text});
                    // Kind 3 adds UserConfig and kind 2 adds SelfDefiningProtocol to master and
                    // slave.
                    if (kind == 3) l.emplace_back(T::UserConfig.text);
                    if (kind == 2) l.emplace_back(T::SelfDefiningProtocol.text);
                    return l;
                }
                case 1:
                    return baudRateChoices(kind);
                case 2:
                    return dataBitsChoices();
                case 3:
                    return parityChoices();
                case 4:
                    return stopBitsChoices();
                case 6:
                    return strings({T::Rtu.text, T::Ascii.text});
                case 9:
                    return outputModeChoices();
                case 12: {
                    // Row 12 has three lists, in this order of precedence. legacyFlag233b comes
                    // first. A master subnet with extendedSettingsFlag gets Disable plus 1 to 13
                    // each followed by T::Bytes, 14 entries in all. Otherwise the two frame type
                    // entries are offered.
                    if (fl.legacyFlag233b) return strings({T::Rs485.text, T::Rs232.text});
                    if (fl.extendedSettingsFlag && isMaster(c)) {
                        auto l = strings({T::Disable.text});
                        for (int i = 1; i <= 13; ++i) l.push_back(std::to_string(i) + T::Bytes.str());
                        return l;
                    }
                    return strings({T::FrameTypeCharInterval.text, T::FrameTypeFrameLength.text});
                }
                default:
                    // Rows without a fixed number are matched by label; unknown labels get no
                    // list.
                    if (label == T::LabelAutoSending.text || label == T::LabelCrcCheck.text) return enableDisable();
                    if (label == T::LabelCommInterface.text) return strings({T::Rs485.text, T::Rs232.text});
                    return {};
            }
        }
        case NodeKind::Command: {
            const SubnetConfig& c = project_.subnet(state_.selectedSubnet);
            const int k = state_.currentCommandIndex;
            // The same guard on k as in cellEditable keeps commands[k - 1] from being read for a k
            // outside 1..usedCount.
            if (k < 1 || k > usedCount(c.commandCount, kMaxCommands)) return {};
            const int fc = functionCodeOf(c.commands[static_cast<size_t>(k - 1)]);
            if (r == 7) {
                // With the data filter, row 7 lists filter choices instead of swaps; FourBytesSwap
                // is left out only for code 6 on kind 4.
                if (usesDataFilter(project_)) return strings({T::Fullword.text, T::HighByte.text, T::LowByte.text});
                auto l = strings({T::NoSwap.text, T::TwoBytesSwap.text});
                if (!(fc == 6 && kind == 4)) l.emplace_back(T::FourBytesSwap.text);
                return l;
            }
            if (r == 9) return strings({T::FastScan.text, T::SlowScan.text});
            if (r == 10) {
                auto l = strings({T::NoSwap.text, T::TwoBytesSwap.text});
                // Row 10 leaves out FourBytesSwap for code 6 on every kind.
                if (fc != 6) l.emplace_back(T::FourBytesSwap.text);
                return l;
            }
            return {};
        }
        // Node falls here, so its row 0 has no list.
        default:
            return {};
    }
}

}  // namespace korvex

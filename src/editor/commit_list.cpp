// What choosing an entry of a list does on the Fieldbus, subnet and command items:
// the value stored and the cells that change colour or text with it.
#include "editor/editor_session.h"

#include "editor/session_helpers.h"
#include "model/texts.h"

namespace korvex {

using namespace editor;
namespace T = texts;

// Dispatches on device kind, then on the clicked row's label; shown limits grid updates to when
// the grid still shows the item that was clicked.
void EditorSession::commitFieldbusChoice(const std::string& entry) {
    FieldbusSettings& f = project_.fieldbus;
    SubnetConfig& s1 = project_.subnet(0);
    const int kind = project_.deviceKind;
    const std::string& label = clickLabel_;
    const bool shown = selectionUnchanged();
    auto cell = [&](int r) -> GridRow& { return grid_[static_cast<size_t>(r)]; };

    if (kind == 0) {
        if (label == T::LabelDeviceNetBaudRate.text) f.deviceNetBaudRate = entry;
        else if (label == T::LabelDeviceNetInputSize.text) f.inputSize = entry;
        else if (label == T::LabelDeviceNetOutputSize.text) f.outputSize = entry;
    } else if (kind == 1 || kind == 3) {
        if (label == T::LabelProfibusInputBytes.text) {
            f.inputSize = entry;
        } else if (label == T::LabelProfibusOutputBytes.text) {
            f.outputSize = entry;
        } else if (label == T::LabelInputLengthPrefix.text) {
            // Enabling the prefix is refused while subnet 1 uses frame-length framing at 243;
            // either way the cell shows the stored prefix afterwards.
            if (entry == T::Enable.text && s1.frameLength == "243" && s1.frameType == T::FrameTypeFrameLength.text) {
                op_->showMessage({T::InputLengthCannotEnable, {}});
            } else {
                s1.inputLengthPrefix = entry;
            }
            if (shown) cell(currentRow_).value = s1.inputLengthPrefix;
        } else if (label == T::LabelInputFaultReset.text) {
            s1.inputFaultReset = entry;
        } else if (label == T::LabelTimeoutAction.text) {
            s1.timeoutAction = entry;
            // Hold data greys row 4.
            if (shown) cell(4).grey = entry == T::HoldData.text;
        } else if (label == T::LabelProfibusConfigMode.text) {
            f.profibusConfigMode = entry;
            if (shown) {
                // Bytes selection leaves rows 1 and 2 editable and greys row 4; any other mode
                // does the reverse.
                const bool bytes = entry == T::UseBytesSelection.text;
                cell(1).grey = !bytes;
                cell(2).grey = !bytes;
                cell(4).grey = bytes;
            }
        } else if (label == T::LabelProfibusAddress.text) {
            if (entry == T::EnterAddressValue.text) {
                // This entry stores nothing: it replaces the list with an edit box on the same
                // cell, with a prompt, so an address can be typed.
                editor_ = CellEditor{EditorKind::Edit, currentRow_, currentColumn_, T::EnterAddressValuePrompt.str(), {}};
            } else {
                f.profibusAddress = entry;
            }
        } else if (label == T::LabelCompatibilityMode.text) {
            f.compatibilityMode = entry;
        } else if (label == T::LabelConfigurationMode.text) {
            f.configurationMode = entry;
        }
    } else if (kind == 4) {
        if (label == T::LabelAssignIpMode.text) f.assignIpMode = entry;
    } else if (kind == 6) {
        // On kind 6, row 3 stores the prefix only in user config mode.
        if (currentRow_ == 3 && isMode(s1, T::UserConfig)) s1.inputLengthPrefix = entry;
    }
}

void EditorSession::commitSubnetChoice(const std::string& entry) {
    SubnetConfig* cp = clickedSubnet();
    if (!cp) return;
    SubnetConfig& c = *cp;
    const SubnetConfig& s1 = project_.subnet(0);
    const VariantFlags& fl = project_.flags;
    const bool shown = selectionUnchanged();
    auto cell = [&](int r) -> GridRow& { return grid_[static_cast<size_t>(r)]; };
    const int r = currentRow_;

    if (r == 0) {
        c.protocolMode = entry;
        // The subnet's tree branch is rebuilt, with the master flag given by whether Modbus Master
        // was chosen.
        rebuildSubnetBranch(clickSubnet_, entry == T::ModbusMaster.text);
        if (shown) {
            // The rows are laid out again for the new protocol (and the enable
            // states follow it, so Add Node is not left on for a non-master subnet).
            clearGrid();
            fillSubnetRows();
            setSelectionEnableFlags();
        }
        return;
    }
    if (r >= 1 && r <= 4) {
        // Rows 1 to 4 write through a member-pointer table of the subnet's serial group at index
        // r-1; a subnet with no group stores nothing.
        if (const auto group = serialGroupOf(c)) c.*serialGroupFields(*group)[static_cast<size_t>(r - 1)] = entry;
        return;
    }
    if (r == 6) {
        // Only master or slave subnets store a transmission mode, each in its own field.
        if (isMaster(c)) c.masterTransmissionMode = entry;
        else if (isMode(c, T::ModbusSlave)) c.slaveTransmissionMode = entry;
        return;
    }
    if (r == 9) {
        c.outputMode = entry;
        // This flag also gates editing of row 10 in commitSubnetEdit.
        state_.pulseOutputActive = entry == T::OutputPulse.text;
        if (shown) cell(10).grey = !state_.pulseOutputActive;
        return;
    }
    if (r == 12) {
        if (fl.legacyFlag233b) {
            c.commInterface = entry;
            // Row 13 shows the other interface: choosing RS232 shows RS485, and any other entry
            // shows RS232.
            if (shown) cell(13).value = entry == T::Rs232.text ? T::Rs485.str() : T::Rs232.str();
        } else if (fl.extendedSettingsFlag && isMaster(c)) {
            c.responseStatus = entry;
        } else if (fl.legacyFlag244) {
            c.frameType = entry;
        } else {
            // The frame type is stored only in user config mode, but row 14's greyness follows the
            // stored type in every mode.
            if (isMode(c, T::UserConfig)) c.frameType = entry;
            if (c.frameType == T::FrameTypeCharInterval.text) {
                if (shown) cell(14).grey = true;
            } else {
                // With the prefix enabled a frame length of 243 is lowered to 242, matching the
                // 243 refusal in commitSubnetEdit.
                if (s1.inputLengthPrefix == T::Enable.text && c.frameLength == "243") {
                    op_->showMessage({T::EffectiveLengthMax242, {}});
                    c.frameLength = "242";
                    if (shown) cell(14).value = c.frameLength;
                }
                if (shown) cell(14).grey = false;
            }
        }
        return;
    }
    if (fl.legacyFlag244) {
        if (r == 17) c.autoSending = entry;
        else if (r == 19) c.crcCheck = entry;
        return;
    }
    if (isMode(c, T::UserConfig)) {
        if (r == 15) {
            c.autoSending = entry;
            // Disabling auto-sending greys row 16, the auto-send period row.
            if (shown) cell(16).grey = entry == T::Disable.text;
            return;
        }
        if (r == 17) {
            c.crcCheck = entry;
            return;
        }
    }
    if (r == 18 && project_.deviceKind == 3) {
        c.commInterface = entry;
        // Row 19 is set to USB whatever was chosen.
        if (shown) cell(19).value = T::ValueUsb.str();
    }
}

void EditorSession::commitCommandChoice(const std::string& entry) {
    ModbusCommand* cp = clickedCommand();
    if (!cp) return;
    ModbusCommand& cmd = *cp;
    const bool shown = selectionUnchanged();
    const int fc = functionCodeOf(cmd);
    switch (currentRow_) {
        case 7:
            cmd.dataFilter = entry;
            // Row 10 stays editable only for fullword filtering.
            if (shown) grid_[10].grey = entry != T::Fullword.text;
            return;
        case 9:
            cmd.scanType = entry;
            return;
        case 10:
            cmd.byteSwap = entry;
            if (shown) {
                // Any swap greys row 7; choosing no swap makes it editable again except for
                // function codes 6 and 16, where its state is left as it was.
                if (entry != T::NoSwap.text) grid_[7].grey = true;
                else if (fc != 6 && fc != 16) grid_[7].grey = false;
            }
            return;
        default:
            return;
    }
}

}  // namespace korvex

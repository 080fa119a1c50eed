/*
 * Turns a project into an ExportPlan: the template name and, for each sheet, a list of cell
 * writes, with row 1 as the heading row and data from row 2. planExport picks the template from
 * the device kind and, for kind 3, from the first subnet's protocol mode. It pushes the sheets in
 * the template's order and fills each one through a SheetWriter. A SheetWriter only appends, so a
 * later put to an already written cell comes after the earlier one in the plan, and buildWorkbook
 * applies the writes in that order. Several functions here rely on that to replace a value they
 * wrote first.
 */
#include "export/export_plan.h"

#include <algorithm>

#include "model/texts.h"

namespace korvex {
namespace {

// Collects the writes of one sheet.
class SheetWriter {
public:
    // Holds a reference to one SheetPlan, so copies passed by value write into the same sheet. It
    // must not be used after a push_back on the vector that holds that sheet.
    explicit SheetWriter(SheetPlan& sheet) : sheet_(sheet) {}
    void put(std::int32_t row, std::int32_t column, std::string_view text) {
        sheet_.cells.push_back({row, column, std::string(text)});
    }
    void put(std::int32_t row, std::int32_t column, const Text& text) { put(row, column, text.text); }

private:
    SheetPlan& sheet_;
};

// A group's baud rate, data bits, parity and stop bits in four columns from `first`.
void putSerialGroup(SheetWriter& w, std::int32_t row, std::int32_t first, const SubnetConfig& s, SerialGroup group) {
    // serialGroupFields gives member pointers in column order, and first advances once per field,
    // so the group fills consecutive columns starting at first.
    for (std::string SubnetConfig::*field : serialGroupFields(group)) w.put(row, first++, s.*field);
}

// Columns 1 to 5 of a command row, the same in both templates: the command's
// number, the node address, the function code, the start address and the count.
void putCommandStart(SheetWriter& w, std::int32_t row, int number, const ModbusCommand& c) {
    // The number is passed in rather than taken from the command: commandsKind3 passes i + 1,
    // while commandsGeneric counts across all subnets.
    w.put(row, 1, std::to_string(number));
    w.put(row, 2, blankIfMinusOne(c.slaveAddress));
    w.put(row, 3, c.functionCode);
    w.put(row, 4, blankIfMinusOne(c.startAddress));
    w.put(row, 5, blankIfMinusOne(c.dataCount));
}

// Commands past the clamped count are never read, and a negative count gives none.
int usedCommands(const SubnetConfig& subnet) { return std::clamp<std::int32_t>(subnet.commandCount, 0, kMaxCommands); }

// ---- DeviceKind 3: one template per protocol mode, subnet 1 only ----

void fieldbusKind3(const Project& p, std::string_view mode, SheetWriter w) {
    // Only the first subnet (index 0) feeds these sheets.
    const SubnetConfig& s1 = p.subnet(0);
    const FieldbusSettings& f = p.fieldbus;
    const std::int32_t r = 2;
    w.put(r, 1, texts::ProtocolProfibus);
    w.put(r, 3, f.inputSize);
    w.put(r, 4, f.outputSize);
    // Column 5 gets the prefix only in user-config mode. With extended settings, the last branch
    // below moves the prefix to column 4 and writes the Profibus address to column 5.
    if (mode == texts::UserConfig.text) w.put(r, 5, s1.inputLengthPrefix);
    // Without extended settings only columns 1 and 3 to 5 of row 2 are written. With them, columns
    // 2 and 3 become the hardware-configuration text and each mode lays out the rest its own way.
    if (!p.flags.extendedSettingsFlag) return;
    w.put(r, 2, texts::SettingThroughHardwareConfiguration);
    w.put(r, 3, texts::SettingThroughHardwareConfiguration);
    if (mode == texts::ModbusMaster.text) {
        w.put(r, 4, s1.timeoutAction);
        w.put(r, 5, s1.retransmissionTimes);
        w.put(r, 6, f.profibusAddress);
        w.put(r, 7, f.compatibilityMode);
        w.put(r, 8, f.configurationMode);
    } else if (mode == texts::ModbusSlave.text) {
        w.put(r, 4, f.profibusAddress);
        w.put(r, 5, f.compatibilityMode);
        w.put(r, 6, f.configurationMode);
    } else {
        w.put(r, 4, s1.inputLengthPrefix);
        w.put(r, 5, f.profibusAddress);
        w.put(r, 6, f.compatibilityMode);
        w.put(r, 7, f.configurationMode);
    }
}

void subnetKind3(const SubnetConfig& s, std::string_view mode, SheetWriter w) {
    const std::int32_t r = 2;
    w.put(r, 1, s.protocolMode);
    if (mode == texts::ModbusMaster.text) {
        putSerialGroup(w, r, 2, s, SerialGroup::Master);
        w.put(r, 6, s.masterTransmissionMode);
        w.put(r, 7, blankIfMinusOne(s.responseTimeout));
        w.put(r, 8, blankIfMinusOne(s.pollDelay));
        w.put(r, 9, s.outputMode);
        w.put(r, 10, blankIfMinusOne(s.scanRate));
        w.put(r, 11, s.responseStatus);
        w.put(r, 12, s.commInterface);
        w.put(r, 13, s.charIntervalSend);
        w.put(r, 14, s.charIntervalReceive);
    } else if (mode == texts::ModbusSlave.text) {
        putSerialGroup(w, r, 2, s, SerialGroup::Slave);
        w.put(r, 6, s.slaveAddress);
        w.put(r, 7, s.slaveTransmissionMode);
        w.put(r, 8, s.commInterface);
        w.put(r, 9, s.charIntervalSend);
        w.put(r, 10, s.charIntervalReceive);
    } else {
        // Any mode other than master or slave gets the user-config layout. planExport refuses
        // unknown modes before this runs.
        putSerialGroup(w, r, 2, s, SerialGroup::User);
        w.put(r, 6, s.frameType);
        w.put(r, 7, s.charInterval);
        w.put(r, 8, s.frameLength);
        w.put(r, 9, s.autoSending);
        w.put(r, 10, s.autoSendPeriod);
        w.put(r, 11, s.crcCheck);
        w.put(r, 12, s.commInterface);
        w.put(r, 13, s.charIntervalSend);
        w.put(r, 14, s.charIntervalReceive);
    }
}

void commandsKind3(const SubnetConfig& s, bool plc, SheetWriter w) {
    for (int i = 0; i < usedCommands(s); ++i) {
        const ModbusCommand& c = s.commands[static_cast<size_t>(i)];
        // Command i goes on row i + 2. This template has the mapping address in column 6, bit
        // offset in 7 and byte count in 8, where the shared template has byte count 6, mapping 7
        // and bit offset 8.
        const std::int32_t r = i + 2;
        putCommandStart(w, r, i + 1, c);
        w.put(r, 6, mappingText(c.mappingAddress, plc));
        w.put(r, 7, c.bitOffset);
        w.put(r, 8, blankIfMinusOne(c.byteCount));
        w.put(r, 9, c.dataFilter);
        w.put(r, 10, c.checkType);
        w.put(r, 11, c.scanType);
        w.put(r, 12, c.byteSwap);
    }
}

// ---- every other DeviceKind: the shared template ----

void commandsGeneric(const Project& p, bool plc, SheetWriter w) {
    // The heading of column 10 is replaced only for kind 4, matching the subnet number its rows
    // write there.
    if (p.deviceKind == 4) w.put(1, 10, texts::ExportHeadingSubnet);
    std::int32_t r = 2;
    int number = 1;
    // Commands of every subnet go into one sheet in subnet order, with r and number advancing
    // together. With 3 commands in subnet 1 and 2 in subnet 2, the rows are 2 to 6, numbered 1 to
    // 5.
    for (int n = 0; n < kSubnetCount; ++n) {
        const SubnetConfig& s = p.subnet(n);
        for (int i = 0; i < usedCommands(s); ++i, ++r, ++number) {
            const ModbusCommand& c = s.commands[static_cast<size_t>(i)];
            putCommandStart(w, r, number, c);
            w.put(r, 6, blankIfMinusOne(c.byteCount));
            w.put(r, 7, mappingText(c.mappingAddress, plc));
            w.put(r, 8, c.bitOffset);
            w.put(r, 9, c.dataFilter);
            // Kind 4 heads column 10 "Subnet": it tells which of the two subnets
            // the command belongs to; the check type would not match its heading.
            w.put(r, 10, p.deviceKind == 4 ? std::to_string(n + 1) : c.checkType);
            w.put(r, 11, c.scanType);
            w.put(r, 12, c.byteSwap);
        }
    }
}

void fieldbusGeneric(const Project& p, SheetWriter w) {
    const FieldbusSettings& f = p.fieldbus;
    const SubnetConfig& s1 = p.subnet(0);
    const std::int32_t r = 2;
    // Each device kind writes its own row 2 and may replace row 1 headings of the template.
    switch (p.deviceKind) {
        case 0:
            w.put(r, 1, texts::ProtocolDeviceNet);
            w.put(r, 2, blankIfMinusOne(f.deviceNetAddress));
            w.put(r, 3, f.deviceNetBaudRate);
            w.put(r, 4, f.inputSize);
            w.put(r, 5, f.outputSize);
            break;
        case 1:
            w.put(r, 1, texts::ProtocolProfibus);
            w.put(r, 4, f.inputSize);
            w.put(r, 5, f.outputSize);
            // With legacyFlag244, columns 4 and 5 written just above are replaced by the
            // hardware-configuration text, and column 6 is headed and filled with the input fault
            // reset.
            if (p.flags.legacyFlag244) {
                w.put(r, 4, texts::SettingThroughHardwareConfiguration);
                w.put(r, 5, texts::SettingThroughHardwareConfiguration);
                w.put(1, 6, texts::ExportHeadingInputFaultReset);
                w.put(r, 6, s1.inputFaultReset);
            } else if (p.flags.legacyFlag233a || p.flags.legacyFlag246) {
                w.put(r, 6, f.profibusConfigMode);
                w.put(r, 7, f.profibusConfigData);
            }
            break;
        case 4:
            w.put(r, 1, texts::ProtocolEtherNetIp);
            w.put(1, 2, texts::ExportHeadingAssignIpMode);
            w.put(1, 3, texts::ExportHeadingIpAddress);
            w.put(1, 4, texts::ExportHeadingSubnetMask);
            w.put(1, 5, texts::ExportHeadingGatewayAddress);
            w.put(1, 6, texts::ExportHeadingDns1);
            w.put(1, 7, texts::ExportHeadingDns2);
            w.put(r, 2, f.assignIpMode);
            w.put(r, 3, f.ipAddress);
            w.put(r, 4, f.subnetMask);
            w.put(r, 5, f.gatewayAddress);
            w.put(r, 6, f.dns1);
            w.put(r, 7, f.dns2);
            break;
        case 5:
        case 6:
            w.put(r, 1, texts::ProtocolProfibus);
            w.put(r, 2, texts::ExportHardwareButton);
            w.put(r, 3, texts::ExportSelfAdapting);
            w.put(r, 4, texts::SettingThroughHardwareConfiguration);
            w.put(r, 5, texts::SettingThroughHardwareConfiguration);
            if (p.deviceKind == 6) {
                w.put(1, 6, texts::ExportHeadingInputLengthPrefix);
                w.put(r, 6, s1.inputLengthPrefix);
                // Kind 6 blanks the heading of column 7 by writing an empty text there.
                w.put(1, 7, "");
            }
            break;
        default:  // kind 2 has no fieldbus side
            break;
    }
}

void subnetsGeneric(const Project& p, SheetWriter w) {
    if (p.deviceKind == 4) w.put(1, 1, texts::ExportHeadingSubnet);
    // Number of subnet rows: 2 for kind 4, 4 for kind 2, otherwise 1. Subnet n goes on row n + 1.
    const int count = p.deviceKind == 4 ? 2 : (p.deviceKind == 2 ? 4 : 1);
    // The interface columns are left out for kind 4 even when the flag is set.
    const bool interfaces = p.flags.legacyFlag233b && p.deviceKind != 4;
    for (int n = 1; n <= count; ++n) {
        const SubnetConfig& s = p.subnet(n - 1);
        const std::int32_t r = n + 1;
        w.put(r, 1, std::to_string(n));
        w.put(r, 2, s.protocolMode);
        // Master mode fills the master serial group and the timing columns up to 13. Every other
        // mode gets the slave serial group, and only ModbusSlave adds the address and transmission
        // mode.
        if (s.protocolMode == texts::ModbusMaster.text) {
            putSerialGroup(w, r, 3, s, SerialGroup::Master);
            w.put(r, 8, s.masterTransmissionMode);
            w.put(r, 9, blankIfMinusOne(s.responseTimeout));
            w.put(r, 10, blankIfMinusOne(s.pollDelay));
            w.put(r, 11, s.outputMode);
            w.put(r, 12, blankIfMinusOne(s.outputPulse));
            w.put(r, 13, blankIfMinusOne(s.scanRate));
        } else {
            putSerialGroup(w, r, 3, s, SerialGroup::Slave);
            if (s.protocolMode == texts::ModbusSlave.text) {
                w.put(r, 7, s.slaveAddress);
                w.put(r, 8, s.slaveTransmissionMode);
            }
        }
        if (interfaces) {
            // The two headings are rewritten on each pass with the same text, so they are present
            // whatever the count.
            w.put(1, 14, texts::ExportHeadingCommInterface);
            w.put(1, 15, texts::ExportHeadingDebugInterface);
            w.put(r, 14, s.legacyCommInterface);
            // The debug interface is the other one: RS485 gives RS232, and any other value,
            // including empty, gives RS485.
            w.put(r, 15, s.legacyCommInterface == texts::Rs485.text ? texts::Rs232 : texts::Rs485);
        }
    }
}

}  // namespace

std::string blankIfMinusOne(std::string_view text) { return text == "-1" ? std::string() : std::string(text); }

std::string mappingText(std::string_view mappingAddress, bool plcAddressMode) {
    // Only the exact text "-1" returns empty. Outside PLC mode any other text gets the hex suffix
    // appended, so "200" becomes "200" followed by ExportHexSuffix.
    if (mappingAddress == "-1") return {};
    if (plcAddressMode) return std::string(mappingAddress);
    return std::string(mappingAddress) + std::string(texts::ExportHexSuffix.text);
}

std::optional<Message> planExport(const Project& project, bool plc, ExportPlan& plan) {
    // The plan is built in a local object and moved into plan only at the end, so an unsupported
    // mode leaves plan unchanged.
    ExportPlan out;
    if (project.deviceKind == 3) {
        const std::string& mode = project.subnet(0).protocolMode;
        const bool master = mode == texts::ModbusMaster.text;
        // Only master mode has a PLC variant of its template. Elsewhere plc only affects mapping
        // addresses, and kind 3 writes those only for master.
        if (master)
            out.templateName = plc ? texts::ExportTemplateMasterPlc.text : texts::ExportTemplateMaster.text;
        else if (mode == texts::ModbusSlave.text)
            out.templateName = texts::ExportTemplateSlave.text;
        else if (mode == texts::UserConfig.text)
            out.templateName = texts::ExportTemplateUserConfig.text;
        else
            return Message{texts::ExportNoTemplateForMode, {mode}};
        // Sheet order here fixes the indexes that fieldbusKind3, subnetKind3 and commandsKind3
        // write through. The command list sheet exists only for master.
        out.sheets.push_back({texts::ExportSheetFieldbus.text, {}});
        out.sheets.push_back({texts::ExportSheetSubnet.text, {}});
        // Each writer is finished before the next push_back, which may move the SheetPlans it
        // refers to.
        fieldbusKind3(project, mode, SheetWriter(out.sheets[0]));
        subnetKind3(project.subnet(0), mode, SheetWriter(out.sheets[1]));
        if (master) {
            out.sheets.push_back({texts::ExportSheetCommandList.text, {}});
            commandsKind3(project.subnet(0), plc, SheetWriter(out.sheets[2]));
        }
    } else {
        // Every other device kind, including values not listed anywhere, uses the shared template
        // with all three sheets.
        out.templateName = texts::ExportTemplateGeneric.text;
        out.sheets.push_back({texts::ExportSheetCommandList.text, {}});
        out.sheets.push_back({texts::ExportSheetFieldbus.text, {}});
        out.sheets.push_back({texts::ExportSheetSubnet.text, {}});
        commandsGeneric(project, plc, SheetWriter(out.sheets[0]));
        fieldbusGeneric(project, SheetWriter(out.sheets[1]));
        subnetsGeneric(project, SheetWriter(out.sheets[2]));
    }
    plan = std::move(out);
    return std::nullopt;
}

}  // namespace korvex

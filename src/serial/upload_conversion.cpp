/*
 * Converts the raw bytes uploaded from a gateway into the text settings of a Project.
 * convertUploadStore first sets the device kind and fieldbus fields from the identity and fieldbus
 * bytes. It then fills each subnet that was read from its record, and after that converts that
 * subnet's command records. Commands take their check type from the master transmission mode that
 * the subnet pass has just set, so the two passes must keep this order. resetForUpload and
 * recomputeByteCounts are separate entry points that reset the project contents and refresh every
 * subnet's byte counts.
 */
#include "serial/upload_conversion.h"

#include <algorithm>
#include <string>

#include "mapping/plc_blocks.h"
#include "model/texts.h"
#include "model/value_checks.h"
#include "serial/download_frames.h"
#include "serial/frame_codes.h"

namespace korvex::serial {

namespace {

// Offsets into a subnet record (the frame offset minus 3).
namespace record {
// ResponseTimeout, CharInterval and AutoSendPeriod are two-byte words, which leaves gaps at 8, 15
// and 19. FrameTypeOrStatus is the frame type for protocol 3 and the response status for protocol
// 0.
constexpr int Protocol = 0, Baud = 1, DataBits = 2, Parity = 3, StopBits = 4, SlaveAddress = 5,
              Transmission = 6, ResponseTimeout = 7, PollDelay = 9, OutputMode = 10, OutputPulse = 11,
              ScanRate = 12, FrameTypeOrStatus = 13, CharInterval = 14, FrameLength = 16, AutoSending = 17,
              AutoSendPeriod = 18, CrcCheck = 20, Interface = 21;
}

// Offsets into a command record.
namespace cmdrec {
// Start, Count and Mapping are two-byte words, so the single-byte fields follow at even gaps.
constexpr int Slave = 0, Function = 1, Start = 2, Count = 4, Mapping = 6, BitOffset = 8, ScanType = 9,
              Handling = 10;
}

template <std::size_t N>
int word(const std::array<std::uint8_t, N>& r, int at) {
    // The high byte comes first: bytes 0x03 and 0xE8 give 3 * 256 + 232 = 1000.
    return r[static_cast<size_t>(at)] * 256 + r[static_cast<size_t>(at) + 1];
}

template <std::size_t N>
std::uint8_t byteAt(const std::array<std::uint8_t, N>& r, int at) {
    // The offset must lie inside the record.
    return r[static_cast<size_t>(at)];
}

std::string enableText(bool on) { return on ? texts::Enable.str() : texts::Disable.str(); }

// When a code has no text, the field keeps whatever value it already had.
void setIfKnown(std::string& field, std::optional<std::string_view> text) {
    if (text) field = std::string(*text);
}

void convertFieldbus(const UploadStore& store, const GatewayIdentity& id, Project& p) {
    // Device types 1 to 7 become deviceKind type - 1, except that type 5 becomes 1 when
    // legacyFlag244 is set (otherwise 4). Type 1 sets DeviceNet, type 3 leaves protocolType as it
    // was, and the rest set PROFIBUS. Any other type leaves both fields unchanged.
    if (id.deviceType >= 1 && id.deviceType <= 7) {
        p.deviceKind = id.deviceType == 5 && p.flags.legacyFlag244 ? 1 : id.deviceType - 1;
        if (id.deviceType == 1) p.fieldbus.protocolType = texts::ProtocolDeviceNet.str();
        else if (id.deviceType != 3) p.fieldbus.protocolType = texts::ProtocolProfibus.str();
    }
    FieldbusSettings& f = p.fieldbus;
    const auto& v = store.fieldbus;
    // This branches on the kind after the update above; kinds other than 0, 1, 3 and 6 leave the
    // fieldbus fields untouched.
    if (p.deviceKind == 0) {
        f.deviceNetAddress = std::to_string(v[0]);
        setIfKnown(f.deviceNetBaudRate, deviceNetBaudOfCode(v[1]));
        setIfKnown(f.inputSize, deviceNetInputSizeOfCode(v[2]));
        setIfKnown(f.outputSize, deviceNetOutputSizeOfCode(v[3]));
    } else if (p.deviceKind == 1 || p.deviceKind == 3 || p.deviceKind == 6) {
        // Unlike the DeviceNet sizes, these are assigned directly rather than through setIfKnown.
        f.inputSize = std::string(profibusSizeOfCode(v[0]));
        f.outputSize = std::string(profibusSizeOfCode(v[1]));
        // Fieldbus byte 2 sets a field of subnet 0, not of the fieldbus settings.
        p.subnet(0).inputLengthPrefix = enableText(v[2] != 0);
    }
}

void convertSubnet(const std::array<std::uint8_t, kSubnetRecordSize>& r, const Project& project, SubnetConfig& c) {
    const std::uint8_t protocol = byteAt(r, record::Protocol);
    const auto mode = protocolOfCode(protocol);
    // An unknown protocol code leaves the whole subnet config as it was.
    if (!mode) return;
    c.protocolMode = std::string(*mode);
    // Baud rate, data bits, parity and stop bits are written through member pointers for the
    // serial group of this protocol, so each group keeps its own copy of them.
    const auto g = serialGroupFields(serialGroupOfProtocol(protocol));
    setIfKnown(c.*g[0], baudRateOfCode(byteAt(r, record::Baud)));
    c.*g[1] = byteAt(r, record::DataBits) != 0 ? "7" : "8";
    setIfKnown(c.*g[2], parityOfCode(byteAt(r, record::Parity)));
    c.*g[3] = byteAt(r, record::StopBits) != 0 ? "2" : "1";
    const std::string transmission = byteAt(r, record::Transmission) != 0 ? texts::Ascii.str() : texts::Rtu.str();

    if (protocol == 0) {
        c.masterTransmissionMode = transmission;
        c.responseTimeout = std::to_string(word(r, record::ResponseTimeout));
        // The byte is stored in tens: a byte of 5 gives "50". The output pulse below is scaled the
        // same way.
        c.pollDelay = std::to_string(byteAt(r, record::PollDelay) * 10);
        const std::uint8_t output = byteAt(r, record::OutputMode);
        setIfKnown(c.outputMode, outputModeOfCode(output));
        // The pulse width is read only for output mode code 4; other modes leave outputPulse
        // unchanged.
        if (output == 4) c.outputPulse = std::to_string(byteAt(r, record::OutputPulse) * 10);
        c.scanRate = std::to_string(byteAt(r, record::ScanRate));
        if (project.flags.extendedSettingsFlag) {
            // Status 0 gives Disable and 1 to 13 give the count followed by the bytes text, e.g. 4
            // gives "4" plus texts::Bytes. Larger values leave responseStatus unchanged.
            const int status = byteAt(r, record::FrameTypeOrStatus);
            if (status == 0) c.responseStatus = texts::Disable.str();
            else if (status <= 13) c.responseStatus = std::to_string(status) + texts::Bytes.str();
        }
    } else if (protocol == 1) {
        c.slaveAddress = std::to_string(byteAt(r, record::SlaveAddress));
        c.slaveTransmissionMode = transmission;
    } else if (protocol == 3) {
        c.frameType = byteAt(r, record::FrameTypeOrStatus) != 0 ? texts::FrameTypeFrameLength.str()
                                                                : texts::FrameTypeCharInterval.str();
        c.charInterval = std::to_string(word(r, record::CharInterval));
        c.frameLength = std::to_string(byteAt(r, record::FrameLength));
        c.autoSending = enableText(byteAt(r, record::AutoSending) != 0);
        c.autoSendPeriod = std::to_string(word(r, record::AutoSendPeriod));
        c.crcCheck = enableText(byteAt(r, record::CrcCheck) != 0);
    }
    // Protocol 2 leaves both interfaces unchanged. For the others, the debug interface is always
    // the one that the communication interface is not.
    if (protocol != 2) {
        const bool rs232 = byteAt(r, record::Interface) != 0;
        c.commInterface = rs232 ? texts::Rs232.str() : texts::Rs485.str();
        c.debugInterface = rs232 ? texts::Rs485.str() : texts::Rs232.str();
    }
}

// The 1-based index of the node with this address, adding it when it is new.
std::int32_t nodeFor(SubnetConfig& c, const std::string& address) {
    // Only the first nodeCount entries are searched, comparing by address text.
    for (int j = 0; j < c.nodeCount; ++j) {
        if (c.nodes[static_cast<size_t>(j)].address == address) return j + 1;
    }
    // When the table is full, 0 is returned, so the command is linked to no node.
    if (c.nodeCount >= kMaxNodes) return 0;
    c.nodes[static_cast<size_t>(c.nodeCount)] = {address, texts::NodeNamePrefix.str() + address};
    // The count after the increment is the new node's 1-based index.
    return ++c.nodeCount;
}

void convertCommands(const UploadStore& store, int s, const Project& project, const PlcBlocks* plc, SubnetConfig& c) {
    // The count is clamped to 0..kMaxCommands so it cannot index past the command arrays.
    const int count = std::clamp(store.commandCounts[static_cast<size_t>(s)], 0, kMaxCommands);
    // This relies on convertSubnet having set masterTransmissionMode for this subnet: ASCII gives
    // LRC, anything else CRC.
    const std::string checkType =
        c.masterTransmissionMode == texts::Ascii.text ? texts::Lrc.str() : texts::Crc.str();
    for (int k = 0; k < count; ++k) {
        const auto& r = store.commands[static_cast<size_t>(s)][static_cast<size_t>(k)];
        ModbusCommand& cmd = c.commands[static_cast<size_t>(k)];
        cmd.slaveAddress = std::to_string(byteAt(r, cmdrec::Slave));
        cmd.functionCode = std::to_string(byteAt(r, cmdrec::Function));
        cmd.startAddress = std::to_string(word(r, cmdrec::Start));
        cmd.dataCount = std::to_string(word(r, cmdrec::Count));
        // The gateway offset becomes hex text; when PLC blocks are given, it is then replaced by
        // their translation for this command.
        cmd.mappingAddress = toHexText(static_cast<std::uint32_t>(word(r, cmdrec::Mapping)), false);
        if (plc) cmd.mappingAddress = plc->gatewayOffsetToPlc(cmd, cmd.mappingAddress);
        cmd.bitOffset = std::to_string(byteAt(r, cmdrec::BitOffset));
        const std::uint8_t scan = byteAt(r, cmdrec::ScanType);
        // Scan codes above 1 leave scanType unchanged.
        if (scan <= 1) cmd.scanType = scan == 0 ? texts::FastScan.str() : texts::SlowScan.str();
        applyDataHandling(byteAt(r, cmdrec::Handling), project, cmd);
        cmd.checkType = checkType;
        cmd.nodeIndex = nodeFor(c, cmd.slaveAddress);
        // After the loop, commandCount equals the clamped count.
        c.commandCount = k + 1;
    }
}

}  // namespace

void resetForUpload(Project& project) {
    // The project is reset for its current device kind, so the kind survives the reset.
    resetContents(project, project.deviceKind);
    project.loadedFromFile = false;
}

void convertUploadStore(const UploadStore& store, const GatewayIdentity& identity, Project& project,
                        const PlcBlocks* plc) {
    convertFieldbus(store, identity, project);
    // Only the subnets that were read: the records of the others hold nothing.
    for (int s = 0; s < kSubnetCount; ++s) {
        if (!store.subnetRead[static_cast<size_t>(s)]) continue;
        convertSubnet(store.subnetRecords[static_cast<size_t>(s)], project, project.subnet(s));
    }
    for (int s = 0; s < kSubnetCount; ++s) {
        // Subnets that were not read, and those whose command count is zero or negative, keep
        // their commands.
        if (!store.subnetRead[static_cast<size_t>(s)] || store.commandCounts[static_cast<size_t>(s)] <= 0) continue;
        convertCommands(store, s, project, plc, project.subnet(s));
    }
}

void recomputeByteCounts(Project& project) {
    // Every subnet: a four-subnet gateway's subnets 3 and 4 have commands too.
    for (SubnetConfig& c : project.subnets) refreshByteCounts(c);
}

}  // namespace korvex::serial

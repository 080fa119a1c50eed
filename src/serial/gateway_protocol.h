#pragma once
// The command catalogue of the gateway's serial configuration protocol, shared by
// the transfer code and the gateway simulator so both sides agree on every code.
#include <cstdint>

namespace korvex::serial {

namespace command {
inline constexpr std::uint8_t ReadDeviceType = 0x01;
inline constexpr std::uint8_t SetOperatingState = 0x0F;
inline constexpr std::uint8_t WriteDeviceNetParameters = 0x21;
inline constexpr std::uint8_t ReadDeviceNetParameters = 0x22;
inline constexpr std::uint8_t WriteProfibusParameters = 0x30;
inline constexpr std::uint8_t ReadProfibusParameters = 0x31;
inline constexpr std::uint8_t WriteSubnetParameters = 0x03;
inline constexpr std::uint8_t ReadSubnetParameters = 0x04;
inline constexpr std::uint8_t ClearSubnetCommands = 0x14;
inline constexpr std::uint8_t ReadCommandCount = 0x15;
inline constexpr std::uint8_t AddCommand = 0x10;
inline constexpr std::uint8_t ReadCommandBatch = 0x16;
inline constexpr std::uint8_t WriteTimeoutHandling = 0x32;
inline constexpr std::uint8_t ReadTimeoutHandling = 0x33;
inline constexpr std::uint8_t WriteCharIntervals = 0x05;
inline constexpr std::uint8_t ReadCharIntervals = 0x06;
inline constexpr std::uint8_t WriteProfibusAddress = 0x36;
inline constexpr std::uint8_t ReadProfibusAddress = 0x37;
inline constexpr std::uint8_t WriteConfigurationModes = 0x3A;
inline constexpr std::uint8_t ReadConfigurationModes = 0x3B;
inline constexpr std::uint8_t ReadProfibusConfigData = 0x35;
// An error answer carries the request's code with this bit set and two data bytes.
inline constexpr std::uint8_t ErrorBit = 0x80;
}  // namespace command

// Data byte of SetOperatingState.
enum class OperatingState : std::uint8_t { Communication = 0, Configuration = 1, Debug = 2 };

// The gateway's answer to a switch into configuration or debug state (after
// unscrambling): 0F 02 00 00 11.
inline constexpr std::uint8_t kStateSwitchAcknowledgement[] = {0x0F, 0x02, 0x00, 0x00, 0x11};

// Length bytes of the long forms of the PROFIBUS and subnet parameter frames.
inline constexpr std::uint8_t kLongProfibusParametersLength = 0x03;
inline constexpr std::uint8_t kLongSubnetParametersLength = 0x17;

// Whether a request with this command and length byte travels with its data
// scrambled when the firmware is new (the device-type request never does; the
// PROFIBUS and subnet parameter frames only in their long forms).
constexpr bool requestIsScrambled(std::uint8_t cmd, std::uint8_t lengthByte) {
    switch (cmd) {
        case command::SetOperatingState:
        case command::ReadSubnetParameters:
        case command::ClearSubnetCommands:
        case command::ReadCommandCount:
        case command::AddCommand:
        case command::ReadCommandBatch:
        case command::WriteTimeoutHandling:
        case command::WriteCharIntervals:
        case command::WriteProfibusAddress:
        case command::WriteConfigurationModes:
            return true;
        case command::WriteProfibusParameters:
            return lengthByte == kLongProfibusParametersLength;
        case command::WriteSubnetParameters:
            return lengthByte == kLongSubnetParametersLength;
        default:
            return false;
    }
}

// The answers the gateway gives, by command: the values its length byte may
// take. An answer's length is N = minLength + k * lengthStep for some k >= 0,
// up to maxLength. Every check of an answer takes its allowed lengths from here.
struct AnswerForm {
    std::uint8_t command;
    std::uint8_t minLength;
    std::uint8_t maxLength;
    std::uint8_t lengthStep;  // 1 for a fixed or contiguous range
};

// An error answer: the request's code with ErrorBit set and two data bytes, the
// first of them the gateway's error code.
inline constexpr std::uint8_t kErrorAnswerLength = 2;

// Short and long forms of the subnet parameters answer (and frame).
inline constexpr std::uint8_t kShortSubnetParametersLength = 0x0E;

// One command record of a batch answer: the command index and the 11 data bytes
// of its add-command frame (offsets 4 to 14).
inline constexpr int kCommandRecordSize = 12;
// The most records one batch answer carries (the four-subnet gateway's batch).
inline constexpr int kMaxBatchRecords = 20;

inline constexpr AnswerForm kAnswerForms[] = {
    {command::ReadDeviceType, 8, 8, 1},
    {command::SetOperatingState, 2, 2, 1},  // 0F 02 00 00 11
    {command::WriteDeviceNetParameters, 0, 0, 1},
    {command::ReadDeviceNetParameters, 4, 4, 1},
    {command::WriteProfibusParameters, 0, 0, 1},
    {command::ReadProfibusParameters, 2, kLongProfibusParametersLength, 1},
    {command::WriteSubnetParameters, 0, 0, 1},
    {command::ReadSubnetParameters, kShortSubnetParametersLength, kLongSubnetParametersLength,
     kLongSubnetParametersLength - kShortSubnetParametersLength},
    {command::ClearSubnetCommands, 0, 0, 1},
    {command::ReadCommandCount, 3, 3, 1},  // subnet, count low, count high
    {command::AddCommand, 0, 0, 1},
    {command::ReadCommandBatch, 1, 1 + kCommandRecordSize * kMaxBatchRecords, kCommandRecordSize},
    {command::WriteTimeoutHandling, 0, 0, 1},
    {command::ReadTimeoutHandling, 1, 1, 1},
    {command::WriteCharIntervals, 0, 0, 1},
    {command::ReadCharIntervals, 4, 4, 1},
    {command::WriteProfibusAddress, 0, 0, 1},
    {command::ReadProfibusAddress, 1, 1, 1},
    {command::WriteConfigurationModes, 0, 0, 1},
    {command::ReadConfigurationModes, 2, 2, 1},
    {command::ReadProfibusConfigData, 9, 9, 1},  // count, then up to eight bytes
};

// The answer form of `cmd`, or null for a code that is no answer of this list.
constexpr const AnswerForm* answerForm(std::uint8_t cmd) {
    for (const AnswerForm& f : kAnswerForms)
        if (f.command == cmd) return &f;
    return nullptr;
}

// Whether an answer to `cmd` may carry the length byte `n`.
constexpr bool answerLengthAllowed(std::uint8_t cmd, std::uint8_t n) {
    const AnswerForm* f = answerForm(cmd);
    if (!f || n < f->minLength || n > f->maxLength) return false;
    return (n - f->minLength) % f->lengthStep == 0;
}

// Commands read back per batch in an upload. The gateway answers batch b with the
// commands b * size .. b * size + size - 1 of the subnet. Kinds 5 and 6 are
// single-subnet PROFIBUS variants like 1 and 3 and use the same size.
constexpr int commandBatchSize(std::int32_t deviceKind) { return deviceKind == 2 ? 20 : 6; }

}  // namespace korvex::serial

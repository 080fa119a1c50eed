#pragma once
// A report's data bytes read as numbers: the bytes of one Modbus transaction,
// decoded by the shape of the command that produced it and by the type the
// user chose to see them in.
//
// Bit commands (function codes 1, 2, 5 and 15) give one 0 or 1 per coil or
// input, lowest bit of the first byte first, as many as the command's data
// count (and never more than the bytes carry). Register commands (3, 4, 6, 16)
// give:
//   - "Fullword": the command's byte swap is applied first, the way the gateway
//     maps the registers ("Two Bytes Swap" swaps the two bytes of each
//     register; "Four Bytes Swap" reverses each group of four bytes, and swaps
//     a last lone register), then each register, or each pair of registers for
//     the 32-bit types, is read in the chosen type and byte order. A count that
//     does not fill the last 32-bit value shows the rest as 16-bit (unsigned
//     for u32 and f32, signed for s32).
//   - "High byte" / "Low byte": the gateway keeps one byte of each register, so
//     every data byte is one value: signed types read it as a signed byte, hex
//     as two digits, every other type as an unsigned byte.
// Registers are limited to the command's data count; a last lone byte that
// makes no whole register shows nothing. Decoding never reads past the data.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {
struct ModbusCommand;
}

namespace korvex::monitor {

enum class ValueType { U16, S16, Hex, U32, S32, F32 };
// Byte order of a 32-bit value: A is the most significant byte; the letters
// name the order in which the four data bytes carry A, B, C and D.
enum class ByteOrder { Abcd, Cdab, Badc, Dcba };

struct ValueFormat {
    ValueType type = ValueType::U16;
    ByteOrder order = ByteOrder::Abcd;  // 32-bit types only

    bool is32Bit() const { return type == ValueType::U32 || type == ValueType::S32 || type == ValueType::F32; }
    bool operator==(const ValueFormat&) const = default;
};

// "u16", "s16", "hex", "u32", "s32", "f32"; a 32-bit type may carry ":ABCD",
// ":CDAB", ":BADC" or ":DCBA" (":ABCD" when left out). nullopt for anything else.
std::optional<ValueFormat> parseValueFormat(std::string_view text);
// The name parseValueFormat reads: "u16", "f32:CDAB" (32-bit types always with
// their order).
std::string valueFormatName(ValueFormat format);
// Every format, in the order a choice list offers them.
const std::vector<ValueFormat>& allValueFormats();

enum class DataFilter { Fullword, HighByte, LowByte };
enum class ByteSwap { None, TwoBytes, FourBytes };

// What of the producing command the decoding needs.
struct CommandShape {
    int functionCode = 3;
    // Registers (or bits) the command moves; nullopt: as many as the data hold.
    std::optional<std::size_t> dataCount;
    DataFilter filter = DataFilter::Fullword;
    ByteSwap swap = ByteSwap::None;

    bool isBitCommand() const {
        return functionCode == 1 || functionCode == 2 || functionCode == 5 || functionCode == 15;
    }
    bool operator==(const CommandShape&) const = default;
};

// The shape of a project command. `usesDataFilter` says whether its dataFilter
// field holds the filter ("Fullword", "High byte", "Low byte") or a second
// byte-swap choice (which then counts when byteSwap is "No Swap"). Unreadable
// fields fall back to function code 3, no count, "Fullword" and no swap.
CommandShape shapeOfCommand(const ModbusCommand& command, bool usesDataFilter);

struct DecodedValue {
    std::string text;  // as shown: "1234", "-2", "0x1A2B", "21.5", "nan"
    double number = 0;  // what a plot draws (NaN for a float that is none)
};

std::vector<DecodedValue> decodeValues(std::span<const std::uint8_t> data, const CommandShape& shape,
                                       ValueFormat format);
// The values' texts separated by single blanks.
std::string joinValueTexts(const std::vector<DecodedValue>& values);
// A float with up to 7 significant digits, "nan", "inf" or "-inf"; the same in
// every locale.
std::string floatText(float value);

}  // namespace korvex::monitor

/*
 * Turns a report's data bytes into values to show and plot, and maps value formats to and from
 * their text names. shapeOfCommand reads a project command's text fields into a CommandShape.
 * decodeValues then takes one of three paths from that shape: bits, one value per filtered byte,
 * or whole registers. Whole registers get the command's byte swap first and are then read as 16-
 * or 32-bit values. The two name tables drive parsing, naming and the list of all formats, so
 * their order is the order a choice list shows.
 */
#include "monitor/report_values.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/project.h"
#include "model/texts.h"
#include "model/value_checks.h"

namespace korvex::monitor {
namespace {

struct TypeName {
    ValueType type;
    std::string_view name;
};
// Each name is compared whole against the text before the colon, so "u16x" or "U16" matches no
// entry.
constexpr std::array<TypeName, 6> kTypeNames{{{ValueType::U16, "u16"},
                                              {ValueType::S16, "s16"},
                                              {ValueType::Hex, "hex"},
                                              {ValueType::U32, "u32"},
                                              {ValueType::S32, "s32"},
                                              {ValueType::F32, "f32"}}};

struct OrderName {
    ByteOrder order;
    std::string_view name;
};
constexpr std::array<OrderName, 4> kOrderNames{{{ByteOrder::Abcd, "ABCD"},
                                                {ByteOrder::Cdab, "CDAB"},
                                                {ByteOrder::Badc, "BADC"},
                                                {ByteOrder::Dcba, "DCBA"}}};

// Writes `digits` nibbles, most significant first, in uppercase: hexText(0x1A2B, 4) gives
// "0x1A2B". A wider value loses its upper nibbles, so hexText(0x1FF, 2) gives "0xFF".
std::string hexText(unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "0x";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 15u];
    return out;
}

// The decimal text and the same number as a double for plotting.
DecodedValue integerValue(std::int64_t value) { return {std::to_string(value), static_cast<double>(value)}; }

// The bytes as the gateway maps them: the command's swap applied to a copy.
std::vector<std::uint8_t> swapped(std::span<const std::uint8_t> data, ByteSwap swap) {
    std::vector<std::uint8_t> out(data.begin(), data.end());
    // Both loops share i. After FourBytes, i points past the last full group, so the pair loop
    // swaps only a trailing lone register: 01 02 03 04 05 06 becomes 04 03 02 01 06 05. For
    // TwoBytes, i starts at 0 and every pair is swapped. An odd last byte stays where it is.
    std::size_t i = 0;
    if (swap == ByteSwap::FourBytes) {
        for (; i + 4 <= out.size(); i += 4) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(i),
                                                         out.begin() + static_cast<std::ptrdiff_t>(i + 4));
    }
    if (swap != ByteSwap::None) {
        for (; i + 2 <= out.size(); i += 2) std::swap(out[i], out[i + 1]);
    }
    return out;
}

// Builds the register with the high byte first. S32 reaches this function only for a register left
// after the last whole pair, and it is read as signed 16-bit: FF FE gives -2. U32 and F32
// leftovers fall to default and read as unsigned.
DecodedValue register16(std::uint8_t high, std::uint8_t low, ValueType type) {
    const auto raw = static_cast<std::uint16_t>((high << 8) | low);
    switch (type) {
        case ValueType::Hex: return {hexText(raw, 4), static_cast<double>(raw)};
        case ValueType::S16:
        case ValueType::S32: return integerValue(static_cast<std::int16_t>(raw));
        default: return integerValue(raw);
    }
}

// p must point at four readable bytes. The case sets which data byte holds A, B, C and D, and raw
// is rebuilt in A B C D order. For example, bytes 00 01 02 03 with CDAB give abcd 02 03 00 01 and
// raw 0x02030001.
DecodedValue register32(const std::uint8_t* p, ValueFormat format) {
    // Where A, B, C and D sit among the four data bytes.
    std::array<std::uint8_t, 4> abcd{};
    switch (format.order) {
        case ByteOrder::Abcd: abcd = {p[0], p[1], p[2], p[3]}; break;
        case ByteOrder::Cdab: abcd = {p[2], p[3], p[0], p[1]}; break;
        case ByteOrder::Badc: abcd = {p[1], p[0], p[3], p[2]}; break;
        case ByteOrder::Dcba: abcd = {p[3], p[2], p[1], p[0]}; break;
    }
    const std::uint32_t raw = (std::uint32_t{abcd[0]} << 24) | (std::uint32_t{abcd[1]} << 16) |
                              (std::uint32_t{abcd[2]} << 8) | std::uint32_t{abcd[3]};
    if (format.type == ValueType::S32) return integerValue(static_cast<std::int32_t>(raw));
    if (format.type == ValueType::F32) {
        // bit_cast reinterprets the 32 bits as a float without any numeric conversion. A NaN
        // pattern gives the text "nan" and a NaN number.
        const float f = std::bit_cast<float>(raw);
        return {floatText(f), static_cast<double>(f)};
    }
    // U32 widens to int64, so values of 2^31 and above stay positive.
    return integerValue(raw);
}

// One value per bit, least significant bit of each byte first. The count caps the bits but can
// never exceed data.size() * 8. With a count of 10 over 2 bytes, the result is bits 0 to 7 of byte
// 0, then bits 0 and 1 of byte 1.
std::vector<DecodedValue> decodeBits(std::span<const std::uint8_t> data, std::optional<std::size_t> count) {
    std::size_t bits = data.size() * 8;
    if (count) bits = std::min(bits, *count);
    std::vector<DecodedValue> out;
    out.reserve(bits);
    for (std::size_t i = 0; i < bits; ++i) out.push_back(integerValue((data[i / 8] >> (i % 8)) & 1));
    return out;
}

// With a high or low byte filter, each data byte is one whole value, and the count limits bytes
// the same way it limits registers. Signed types read a byte as int8 (0xFE gives -2), Hex gives
// two digits, and every other type gives 0 to 255.
std::vector<DecodedValue> decodeFilteredBytes(std::span<const std::uint8_t> data, std::optional<std::size_t> count,
                                              ValueType type) {
    const std::size_t n = count ? std::min(data.size(), *count) : data.size();
    std::vector<DecodedValue> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = data[i];
        if (type == ValueType::Hex) out.push_back({hexText(b, 2), static_cast<double>(b)});
        else if (type == ValueType::S16 || type == ValueType::S32) out.push_back(integerValue(static_cast<std::int8_t>(b)));
        else out.push_back(integerValue(b));
    }
    return out;
}

}  // namespace

// Splits at the first colon, and the part before it must name a type. An order suffix is accepted
// only for 32-bit types. "f32:CDAB" gives F32/Cdab, while "u16:ABCD" and "f32:" give nullopt. A
// bare "u32" keeps the default Abcd.
std::optional<ValueFormat> parseValueFormat(std::string_view text) {
    const auto colon = text.find(':');
    const std::string_view typeName = text.substr(0, colon);
    ValueFormat format;
    const auto type = std::find_if(kTypeNames.begin(), kTypeNames.end(), [&](const TypeName& t) { return t.name == typeName; });
    if (type == kTypeNames.end()) return std::nullopt;
    format.type = type->type;
    if (colon == std::string_view::npos) return format;
    if (!format.is32Bit()) return std::nullopt;
    const std::string_view orderName = text.substr(colon + 1);
    const auto order =
        std::find_if(kOrderNames.begin(), kOrderNames.end(), [&](const OrderName& o) { return o.name == orderName; });
    if (order == kOrderNames.end()) return std::nullopt;
    format.order = order->order;
    return format;
}

// The reverse of parseValueFormat; a type missing from the table gives an empty name. 32-bit types
// always carry their order, so parsing the name of any listed format gives that format back.
std::string valueFormatName(ValueFormat format) {
    std::string name;
    for (const auto& t : kTypeNames)
        if (t.type == format.type) name = t.name;
    if (!format.is32Bit()) return name;
    for (const auto& o : kOrderNames)
        if (o.order == format.order) return name + ":" + std::string(o.name);
    return name;
}

// Built once, on the first call. Each 16-bit type appears once and each 32-bit type once per byte
// order, so the list holds 3 + 3 × 4 = 15 formats in table order.
const std::vector<ValueFormat>& allValueFormats() {
    static const std::vector<ValueFormat> formats = [] {
        std::vector<ValueFormat> out;
        for (const auto& t : kTypeNames) {
            ValueFormat f{t.type, ByteOrder::Abcd};
            if (!f.is32Bit()) {
                out.push_back(f);
                continue;
            }
            for (const auto& o : kOrderNames) out.push_back({t.type, o.order});
        }
        return out;
    }();
    return formats;
}

CommandShape shapeOfCommand(const ModbusCommand& command, bool usesDataFilter) {
    CommandShape shape;
    // An unreadable function code, or one outside the eight listed, keeps the default 3, so the
    // command decodes as registers.
    if (const auto code = parseDecimal(command.functionCode)) {
        if (*code == 1 || *code == 2 || *code == 3 || *code == 4 || *code == 5 || *code == 6 || *code == 15 ||
            *code == 16)
            shape.functionCode = static_cast<int>(*code);
    }
    // A negative or unreadable count leaves dataCount empty, which means as many values as the
    // data hold.
    if (const auto count = parseDecimal(command.dataCount); count && *count >= 0)
        shape.dataCount = static_cast<std::size_t>(*count);
    // Any text other than the two swap names counts as no swap.
    auto swapOf = [](std::string_view text) {
        if (text == texts::TwoBytesSwap.text) return ByteSwap::TwoBytes;
        if (text == texts::FourBytesSwap.text) return ByteSwap::FourBytes;
        return ByteSwap::None;
    };
    shape.swap = swapOf(command.byteSwap);
    // With usesDataFilter, the field is the filter and any other text stays Fullword. Without it,
    // the field is a second swap choice, used only when byteSwap gave none.
    if (usesDataFilter) {
        if (command.dataFilter == texts::HighByte.text) shape.filter = DataFilter::HighByte;
        if (command.dataFilter == texts::LowByte.text) shape.filter = DataFilter::LowByte;
    } else if (shape.swap == ByteSwap::None) {
        shape.swap = swapOf(command.dataFilter);
    }
    return shape;
}

std::vector<DecodedValue> decodeValues(std::span<const std::uint8_t> data, const CommandShape& shape,
                                       ValueFormat format) {
    if (shape.isBitCommand()) return decodeBits(data, shape.dataCount);
    if (shape.filter != DataFilter::Fullword) return decodeFilteredBytes(data, shape.dataCount, format.type);

    // Registers are whole byte pairs, so a trailing odd byte is dropped before swapping. For
    // example, 7 bytes with a count of 5 give 3 registers, which is 6 bytes.
    std::size_t registers = data.size() / 2;
    if (shape.dataCount) registers = std::min(registers, *shape.dataCount);
    const std::vector<std::uint8_t> bytes = swapped(data.first(registers * 2), shape.swap);
    std::vector<DecodedValue> out;
    std::size_t i = 0;
    // 32-bit values take two registers at a time, and whatever is left after the last full pair
    // falls to the 16-bit loop below. For example, 3 registers read as f32 give one float and one
    // 16-bit value.
    if (format.is32Bit()) {
        for (; i + 4 <= bytes.size(); i += 4) out.push_back(register32(&bytes[i], format));
    }
    for (; i + 2 <= bytes.size(); i += 2) out.push_back(register16(bytes[i], bytes[i + 1], format.type));
    return out;
}

std::string joinValueTexts(const std::vector<DecodedValue>& values) {
    std::string out;
    for (const auto& v : values) {
        if (!out.empty()) out += ' ';
        out += v.text;
    }
    return out;
}

// to_chars with the general format and precision 7 does not depend on the locale, so 21.5 is
// always "21.5"; a float at that precision fits in 32 chars.
std::string floatText(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 7);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace korvex::monitor

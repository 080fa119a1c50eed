/*
 * Formats an answer's data for display: valueViewName gives each view its text-table entry, and
 * valuesText turns the data bytes into blank-separated numbers. Bit data are unpacked lowest bit
 * first, and register data are read as big-endian 16-bit words and shown in the chosen view.
 */
#include "modbus/value_view.h"

#include <bit>
#include <cstdio>

#include "model/texts.h"
#include "modbus/modbus_frames.h"

namespace korvex::modbus {

Text valueViewName(ValueView view) {
    switch (view) {
    case ValueView::Unsigned: return texts::ValueViewUnsigned;
    case ValueView::Signed: return texts::ValueViewSigned;
    case ValueView::Hexadecimal: return texts::ValueViewHex;
    case ValueView::Int32HighWordFirst: return texts::ValueViewInt32High;
    case ValueView::Int32LowWordFirst: return texts::ValueViewInt32Low;
    case ValueView::Float32HighWordFirst: return texts::ValueViewFloatHigh;
    case ValueView::Float32LowWordFirst: return texts::ValueViewFloatLow;
    }
    return texts::ValueViewUnsigned;
}

namespace {

// %g keeps at most six significant digits, so 3.14159274 shows as "3.14159"; 32 characters hold
// any %g output of a double.
std::string floatText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

std::string valuesText(std::span<const std::uint8_t> data, std::uint8_t function, std::uint16_t count, ValueView view) {
    std::string out;
    auto add = [&](const std::string& value) {
        if (!out.empty()) out += ' ';
        out += value;
    };
    if (isBitFunction(function)) {
        // Function 5's data is one byte, and any nonzero value shows as 1; empty data give empty
        // text.
        if (function == 5) return data.size() >= 1 ? (data[0] ? "1" : "0") : "";
        // Bit i is bit i%8 of byte i/8, lowest first: byte 0x05 with count 3 gives "1 0 1". The
        // loop stops at `count` bits or when the data run out.
        for (std::size_t i = 0; i < count && i / 8 < data.size(); ++i) add(((data[i / 8] >> (i % 8)) & 1) ? "1" : "0");
        return out;
    }
    // An odd trailing byte is ignored.
    const std::size_t registers = data.size() / 2;
    auto word = [&](std::size_t i) { return static_cast<std::uint16_t>(data[2 * i] << 8 | data[2 * i + 1]); };
    const bool wide = view != ValueView::Unsigned && view != ValueView::Signed && view != ValueView::Hexadecimal;
    for (std::size_t i = 0; i < registers;) {
        const std::uint16_t w = word(i);
        // A pair needs two registers left. A last odd register falls through to the unsigned
        // branch because a wide view is neither Signed nor Hexadecimal.
        if (wide && i + 1 < registers) {
            const bool highFirst = view == ValueView::Int32HighWordFirst || view == ValueView::Float32HighWordFirst;
            const std::uint16_t high = highFirst ? w : word(i + 1);
            const std::uint16_t low = highFirst ? word(i + 1) : w;
            // Example: words 0x4048 and 0xF5C3 read high first give 0x4048F5C3, shown as float
            // "3.14". Low first takes the second word as the high half. As Int32, 0xFFFF then
            // 0xFFFE read high first gives -2.
            const auto bits = static_cast<std::uint32_t>(high) << 16 | low;
            if (view == ValueView::Int32HighWordFirst || view == ValueView::Int32LowWordFirst)
                add(std::to_string(static_cast<std::int32_t>(bits)));
            else
                add(floatText(std::bit_cast<float>(bits)));
            i += 2;
            continue;
        }
        if (view == ValueView::Signed) {
            add(std::to_string(static_cast<std::int16_t>(w)));
        } else if (view == ValueView::Hexadecimal) {
            char text[8];
            std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(w));
            add(text);
        } else {
            add(std::to_string(w));
        }
        ++i;
    }
    return out;
}

}  // namespace korvex::modbus

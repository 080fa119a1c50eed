#pragma once
// The Values column of the subnet test: an answer's data bytes as numbers.
// Registers are unsigned 16-bit numbers unless another view is chosen; coils
// and inputs are 0 or 1 each.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "model/texts/text.h"

namespace korvex::modbus {

enum class ValueView {
    Unsigned,
    Signed,
    Hexadecimal,
    Int32HighWordFirst,
    Int32LowWordFirst,
    Float32HighWordFirst,
    Float32LowWordFirst,
};

inline constexpr std::array<ValueView, 7> kValueViews = {
    ValueView::Unsigned,           ValueView::Signed,           ValueView::Hexadecimal,
    ValueView::Int32HighWordFirst, ValueView::Int32LowWordFirst, ValueView::Float32HighWordFirst,
    ValueView::Float32LowWordFirst,
};

// The view's name in the "Show as" list.
Text valueViewName(ValueView view);

// The values of an answer's data, separated by single blanks: for bit
// functions (1, 2, 5, 15) `count` bits as 0/1, for registers each register (or
// pair of registers, for the 32-bit views; a last odd register stays unsigned)
// in the view.
std::string valuesText(std::span<const std::uint8_t> data, std::uint8_t function, std::uint16_t count, ValueView view);

}  // namespace korvex::modbus

// The Values column: registers and coils as numbers in each "Show as" view.
#include "modbus/value_view.h"

#include <gtest/gtest.h>

#include "hex_bytes.h"

namespace korvex::modbus {
namespace {

using korvex::testing::hexBytes;

// Each row holds the raw response bytes, the function code that produced them, the item count, the
// chosen view and the expected space-separated text.
struct ViewCase {
    const char* name;
    const char* data;
    std::uint8_t function;
    std::uint16_t count;
    ValueView view;
    const char* values;
};
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class Views : public ::testing::TestWithParam<ViewCase> {};

TEST_P(Views, ShowTheData) {
    const auto& c = GetParam();
    EXPECT_EQ(valuesText(hexBytes(c.data), c.function, c.count, c.view), c.values);
}

// Worked values: 00 2B FF FE is 43 and 65534, or 43 and -2 as signed. Low word first, 00 01 00 02
// gives 0x00020001 = 131073, and 00 00 C1 20 gives the float 0xC1200000 = -10. A third register
// left over by a 32-bit view is shown unsigned. Coil data ignores the view and lists bits low
// first: CD 01 gives 1 0 1 1 0 0 1 1 and then 1 0.
INSTANTIATE_TEST_SUITE_P(
    Registers, Views,
    ::testing::Values(ViewCase{"Unsigned", "00 2B FF FE", 3, 2, ValueView::Unsigned, "43 65534"},
                      ViewCase{"Signed", "00 2B FF FE", 4, 2, ValueView::Signed, "43 -2"},
                      ViewCase{"Hexadecimal", "00 2B FF FE", 3, 2, ValueView::Hexadecimal, "002B FFFE"},
                      ViewCase{"Int32HighWordFirst", "FF FF FF FE", 3, 2, ValueView::Int32HighWordFirst, "-2"},
                      ViewCase{"Int32LowWordFirst", "00 01 00 02", 3, 2, ValueView::Int32LowWordFirst, "131073"},
                      ViewCase{"FloatHighWordFirst", "3F C0 00 00", 3, 2, ValueView::Float32HighWordFirst, "1.5"},
                      ViewCase{"FloatLowWordFirst", "00 00 C1 20", 3, 2, ValueView::Float32LowWordFirst, "-10"},
                      ViewCase{"OddRegisterLeftUnsigned", "00 00 00 01 00 07", 3, 3, ValueView::Int32HighWordFirst,
                               "1 7"},
                      ViewCase{"WrittenRegisters", "0A 1B", 16, 1, ValueView::Unsigned, "2587"},
                      ViewCase{"CoilsAsBits", "CD 01", 1, 10, ValueView::Hexadecimal, "1 0 1 1 0 0 1 1 1 0"},
                      ViewCase{"SingleCoilOn", "FF 00", 5, 1, ValueView::Unsigned, "1"},
                      ViewCase{"NoData", "", 3, 2, ValueView::Unsigned, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvex::modbus

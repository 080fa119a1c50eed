// Report data read as numbers: each type and byte order against values worked
// out by hand, the command's shape (bits, count, filter, swap), and the names
// the command line and the settings use for the formats.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/project.h"
#include "monitor/report_values.h"

namespace korvex::monitor {
namespace {

using B = std::vector<std::uint8_t>;

// Shape of a register read with function code 3; an empty count puts no limit on how much data is
// decoded, and swap and filter default to none and Fullword.
CommandShape registers(std::optional<std::size_t> count = std::nullopt, ByteSwap swap = ByteSwap::None,
                       DataFilter filter = DataFilter::Fullword) {
    return {3, count, filter, swap};
}

// One decoding: the raw bytes, the command's shape, the chosen format and the expected value texts
// joined by single spaces.
struct DecodeCase {
    const char* name;
    B data;
    CommandShape shape;
    ValueFormat format;
    std::string expected;
};
// Names the case in gtest's failure output instead of dumping the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, GivesTheValuesWorkedOutByHand) {
    const auto& c = GetParam();
    // joinValueTexts puts one space between value texts, so a decoding that yields no values
    // compares equal to an empty string.
    EXPECT_EQ(joinValueTexts(decodeValues(c.data, c.shape, c.format)), c.expected);
}

// The 16-bit formats are built from their type alone; fmt pairs a 32-bit type with one of the four
// byte orders.
constexpr ValueFormat U16{ValueType::U16};
constexpr ValueFormat S16{ValueType::S16};
constexpr ValueFormat Hex{ValueType::Hex};
constexpr ValueFormat fmt(ValueType t, ByteOrder o) { return {t, o}; }

// Worked numbers: 04 D2 is 1234 and D2 04 is 53764; 12 34 56 78 in ABCD is 0x12345678, 305419896,
// and the other orders move the same bytes; 41 AC 00 00 is the float 21.5; a trailing register too
// short for a 32-bit value shows as a 16-bit one, signed for S32 and unsigned otherwise; one spare
// byte is dropped; Two Bytes Swap turns 12 34 56 78 into 34 12 78 56, 873625686; coils 0D 02 read
// lowest bit first give 1 0 1 1 0 0 0 0, then 0 1 until count 10.
INSTANTIATE_TEST_SUITE_P(
    Values, DecodeTable,
    ::testing::Values(
        DecodeCase{"U16TwoRegisters", {0x04, 0xD2, 0xD2, 0x04}, registers(), U16, "1234 53764"},
        DecodeCase{"S16Negative", {0xFF, 0xFE, 0x80, 0x00, 0x7F, 0xFF}, registers(), S16, "-2 -32768 32767"},
        DecodeCase{"HexFourDigits", {0x1A, 0x2B, 0x00, 0x0f}, registers(), Hex, "0x1A2B 0x000F"},
        DecodeCase{"U32Abcd", {0x12, 0x34, 0x56, 0x78}, registers(), fmt(ValueType::U32, ByteOrder::Abcd), "305419896"},
        DecodeCase{"U32Cdab", {0x56, 0x78, 0x12, 0x34}, registers(), fmt(ValueType::U32, ByteOrder::Cdab), "305419896"},
        DecodeCase{"U32Badc", {0x34, 0x12, 0x78, 0x56}, registers(), fmt(ValueType::U32, ByteOrder::Badc), "305419896"},
        DecodeCase{"U32Dcba", {0x78, 0x56, 0x34, 0x12}, registers(), fmt(ValueType::U32, ByteOrder::Dcba), "305419896"},
        DecodeCase{"U32Largest", {0xFF, 0xFF, 0xFF, 0xFF}, registers(), fmt(ValueType::U32, ByteOrder::Abcd), "4294967295"},
        DecodeCase{"S32AbcdNegative", {0xFF, 0xFF, 0xFF, 0xFE}, registers(), fmt(ValueType::S32, ByteOrder::Abcd), "-2"},
        DecodeCase{"S32CdabNegative", {0xFF, 0xFE, 0xFF, 0xFF}, registers(), fmt(ValueType::S32, ByteOrder::Cdab), "-2"},
        DecodeCase{"S32Smallest", {0x00, 0x00, 0x00, 0x80}, registers(), fmt(ValueType::S32, ByteOrder::Dcba), "-2147483648"},
        DecodeCase{"F32Abcd", {0x41, 0xAC, 0x00, 0x00}, registers(), fmt(ValueType::F32, ByteOrder::Abcd), "21.5"},
        DecodeCase{"F32Cdab", {0x00, 0x00, 0x41, 0xAC}, registers(), fmt(ValueType::F32, ByteOrder::Cdab), "21.5"},
        DecodeCase{"F32Badc", {0xAC, 0x41, 0x00, 0x00}, registers(), fmt(ValueType::F32, ByteOrder::Badc), "21.5"},
        DecodeCase{"F32Dcba", {0x00, 0x00, 0xAC, 0x41}, registers(), fmt(ValueType::F32, ByteOrder::Dcba), "21.5"},
        DecodeCase{"F32WrongOrderIsGarbageNotAFault", {0x00, 0x00, 0x41, 0xAC}, registers(),
                   fmt(ValueType::F32, ByteOrder::Abcd), "2.355863e-41"},
        DecodeCase{"F32SevenDigits", {0x3E, 0xAA, 0xAA, 0xAB, 0x4C, 0xEB, 0x79, 0xA3, 0xBE, 0x20, 0x00, 0x00}, registers(),
                   fmt(ValueType::F32, ByteOrder::Abcd), "0.3333333 1.234568e+08 -0.15625"},
        DecodeCase{"F32NanAndInfinities", {0x7F, 0xC0, 0x00, 0x00, 0x7F, 0x80, 0x00, 0x00, 0xFF, 0x80, 0x00, 0x00},
                   registers(), fmt(ValueType::F32, ByteOrder::Abcd), "nan inf -inf"},
        DecodeCase{"F32NegativeNanIsNan", {0xFF, 0xC0, 0x00, 0x01}, registers(), fmt(ValueType::F32, ByteOrder::Abcd), "nan"},
        DecodeCase{"U32CountEndsMidValue", {0x00, 0x01, 0x00, 0x02, 0xFF, 0xFF}, registers(),
                   fmt(ValueType::U32, ByteOrder::Abcd), "65538 65535"},
        DecodeCase{"S32CountEndsMidValue", {0x00, 0x01, 0x00, 0x02, 0xFF, 0xFF}, registers(),
                   fmt(ValueType::S32, ByteOrder::Abcd), "65538 -1"},
        DecodeCase{"F32RestShownAsUnsigned", {0x41, 0xAC, 0x00, 0x00, 0x80, 0x01}, registers(),
                   fmt(ValueType::F32, ByteOrder::Abcd), "21.5 32769"},
        DecodeCase{"LoneLastByteShowsNothing", {0x00, 0x05, 0x07}, registers(), U16, "5"},
        DecodeCase{"OneByteOnly32Bit", {0x07}, registers(), fmt(ValueType::U32, ByteOrder::Abcd), ""},
        DecodeCase{"NoData", {}, registers(4), U16, ""},
        DecodeCase{"CountLimitsRegisters", {0x00, 0x01, 0x00, 0x02, 0x00, 0x03}, registers(2), U16, "1 2"},
        DecodeCase{"CountBeyondDataStopsAtData", {0x00, 0x01}, registers(8), fmt(ValueType::U32, ByteOrder::Abcd), "1"},
        DecodeCase{"CountZeroShowsNothing", {0x00, 0x01}, registers(0), U16, ""},
        DecodeCase{"TwoBytesSwapU16", {0xD2, 0x04}, registers(1, ByteSwap::TwoBytes), U16, "1234"},
        DecodeCase{"TwoBytesSwapThenOrder", {0x12, 0x34, 0x56, 0x78}, registers(2, ByteSwap::TwoBytes),
                   fmt(ValueType::U32, ByteOrder::Abcd), "873625686"},
        DecodeCase{"FourBytesSwapReversesEachGroup", {0x78, 0x56, 0x34, 0x12}, registers(2, ByteSwap::FourBytes),
                   fmt(ValueType::U32, ByteOrder::Abcd), "305419896"},
        DecodeCase{"FourBytesSwapLastLoneRegisterSwapped", {0x00, 0x01, 0x00, 0x02, 0x00, 0x03},
                   registers(3, ByteSwap::FourBytes), U16, "512 256 768"},
        DecodeCase{"HighByteFilterOneValuePerByte", {0x7F, 0x80}, registers(2, ByteSwap::None, DataFilter::HighByte),
                   S16, "127 -128"},
        DecodeCase{"LowByteFilterHex", {0x7F, 0x80, 0x01}, registers(2, ByteSwap::None, DataFilter::LowByte), Hex,
                   "0x7F 0x80"},
        DecodeCase{"FilterReads32BitTypesByByte", {0x7F, 0x80}, registers(std::nullopt, ByteSwap::None, DataFilter::LowByte),
                   fmt(ValueType::F32, ByteOrder::Dcba), "127 128"},
        DecodeCase{"CoilsLowestBitFirst", {0x0D, 0x02}, CommandShape{1, 10}, U16, "1 0 1 1 0 0 0 0 0 1"},
        DecodeCase{"InputsCountBeyondData", {0x81}, CommandShape{2, 20}, fmt(ValueType::F32, ByteOrder::Abcd),
                   "1 0 0 0 0 0 0 1"},
        DecodeCase{"WriteSingleCoilOn", {0xFF, 0x00}, CommandShape{5, 1}, U16, "1"},
        DecodeCase{"WriteCoilsNoCountAllBits", {0x03}, CommandShape{15, std::nullopt}, U16, "1 1 0 0 0 0 0 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The numeric side of each value follows the type, not the bits: an S32 read of 0x7FC00000 gives
// that integer as a double, while the same bytes read as F32 give a NaN next to 21.5.
TEST(DecodeValues, NumbersFollowTheTexts) {
    const auto values = decodeValues(B{0xFF, 0xFF, 0xFF, 0xFE, 0x7F, 0xC0, 0x00, 0x00}, registers(),
                                     {ValueType::S32, ByteOrder::Abcd});
    // Eight bytes give exactly two 32-bit values, so no trailing register is left over.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].number, -2.0);
    EXPECT_EQ(values[1].number, static_cast<double>(static_cast<std::int32_t>(0x7FC00000)));
    const auto floats = decodeValues(B{0x7F, 0xC0, 0x00, 0x00, 0x41, 0xAC, 0x00, 0x00}, registers(),
                                     {ValueType::F32, ByteOrder::Abcd});
    ASSERT_EQ(floats.size(), 2u);
    // A NaN never compares equal to anything, so it is checked with isnan rather than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(floats[0].number));
    EXPECT_EQ(floats[1].number, 21.5);
}

// One format name: the text to parse, the format it should give if any, and the name that format
// is written back as.
struct FormatNameCase {
    const char* name;
    const char* text;
    std::optional<ValueFormat> expected;
    const char* canonical;  // valueFormatName of the result
};
void PrintTo(const FormatNameCase& c, std::ostream* os) { *os << c.name; }

class FormatNames : public ::testing::TestWithParam<FormatNameCase> {};

// The written-back name is only checked when parsing succeeds, so refused texts carry an empty
// canonical name.
TEST_P(FormatNames, ReadAndWrittenBack) {
    const auto& c = GetParam();
    // parseValueFormat gives an empty optional for every text it refuses.
    const auto format = parseValueFormat(c.text);
    EXPECT_EQ(format, c.expected);
    if (format) {
        EXPECT_EQ(valueFormatName(*format), c.canonical);
    }
}

// Types are lower-case and orders upper-case; a 32-bit type with no order takes ABCD and is
// written back with it, a 16-bit type refuses any order, and an empty order after the colon is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatNames,
    ::testing::Values(FormatNameCase{"U16", "u16", ValueFormat{ValueType::U16}, "u16"},
                      FormatNameCase{"Hex", "hex", ValueFormat{ValueType::Hex}, "hex"},
                      FormatNameCase{"F32DefaultsToAbcd", "f32", fmt(ValueType::F32, ByteOrder::Abcd), "f32:ABCD"},
                      FormatNameCase{"S32Dcba", "s32:DCBA", fmt(ValueType::S32, ByteOrder::Dcba), "s32:DCBA"},
                      FormatNameCase{"U32Badc", "u32:BADC", fmt(ValueType::U32, ByteOrder::Badc), "u32:BADC"},
                      FormatNameCase{"OrderOn16BitRefused", "u16:ABCD", std::nullopt, ""},
                      FormatNameCase{"UnknownOrder", "f32:ABDC", std::nullopt, ""},
                      FormatNameCase{"LowerCaseOrder", "f32:cdab", std::nullopt, ""},
                      FormatNameCase{"EmptyOrder", "f32:", std::nullopt, ""},
                      FormatNameCase{"UpperCaseType", "U16", std::nullopt, ""},
                      FormatNameCase{"Empty", "", std::nullopt, ""},
                      FormatNameCase{"EightBit", "u8", std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each offered format must parse back from its own name, which ties allValueFormats,
// valueFormatName and parseValueFormat together.
TEST(FormatNames, EveryOfferedFormatReadsBackAsItself) {
    const auto& formats = allValueFormats();
    EXPECT_EQ(formats.size(), 15u) << "three 16-bit types and three 32-bit types in four orders";
    for (const auto& f : formats) EXPECT_EQ(parseValueFormat(valueFormatName(f)), f) << valueFormatName(f);
}

// One command: its text fields, whether a data filter applies, and the shape expected from them.
struct ShapeCase {
    const char* name;
    ModbusCommand command;
    bool usesDataFilter;
    CommandShape expected;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class CommandShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CommandShapes, TakenFromTheCommandFields) {
    const auto& c = GetParam();
    EXPECT_EQ(shapeOfCommand(c.command, c.usesDataFilter), c.expected);
}

// Sets only the fields the shape reads; the rest stay default-constructed.
ModbusCommand command(const char* fc, const char* count, const char* filter, const char* swap) {
    ModbusCommand m;
    m.functionCode = fc;
    m.dataCount = count;
    m.dataFilter = filter;
    m.byteSwap = swap;
    return m;
}

// Without a filter the dataFilter text is read as the swap, so "Four Bytes Swap" there wins over
// "No Swap" in byteSwap, and "High byte" there is ignored; function 7 falls back to 3 while 6 is
// kept, and a count that is not a number or is negative gives no count.
INSTANTIATE_TEST_SUITE_P(
    Values, CommandShapes,
    ::testing::Values(
        ShapeCase{"DefaultRead", command("3", "8", "Fullword", "No Swap"), true, {3, 8, DataFilter::Fullword, ByteSwap::None}},
        ShapeCase{"LowByteFilter", command("4", "2", "Low byte", "Two Bytes Swap"), true,
                  {4, 2, DataFilter::LowByte, ByteSwap::TwoBytes}},
        ShapeCase{"HighByteFilter", command("16", "3", "High byte", "No Swap"), true,
                  {16, 3, DataFilter::HighByte, ByteSwap::None}},
        ShapeCase{"SwapHeldInFilterField", command("3", "4", "Four Bytes Swap", "No Swap"), false,
                  {3, 4, DataFilter::Fullword, ByteSwap::FourBytes}},
        ShapeCase{"FilterTextIgnoredWithoutFilter", command("3", "4", "High byte", "No Swap"), false,
                  {3, 4, DataFilter::Fullword, ByteSwap::None}},
        ShapeCase{"Coils", command("1", "10", "Fullword", "No Swap"), true, {1, 10, DataFilter::Fullword, ByteSwap::None}},
        ShapeCase{"UnreadableFieldsFallBack", command("7", "x", "", ""), true,
                  {3, std::nullopt, DataFilter::Fullword, ByteSwap::None}},
        ShapeCase{"NegativeCountIsNoCount", command("6", "-1", "Fullword", "No Swap"), true,
                  {6, std::nullopt, DataFilter::Fullword, ByteSwap::None}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvex::monitor

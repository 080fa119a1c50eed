// Modbus frames: the checks against published examples, requests in both
// framings, and answers checked against their request.
#include "modbus/modbus_frames.h"

#include <gtest/gtest.h>

#include "hex_bytes.h"

namespace korvex::modbus {
namespace {

using korvex::testing::hexBytes;

// Copies the text byte for byte, so ASCII expectations carry the colon and the CR LF exactly as
// they travel on the line.
Bytes asciiBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// One body with the CRC and LRC expected for it; the same bodies come back as whole frames in the
// request and answer cases below.
struct CheckCase {
    const char* name;
    const char* body;
    std::uint16_t crc;  // as sent: low byte first
    std::uint8_t lrc;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class Checks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Checks, MatchPublishedValues) {
    const Bytes body = hexBytes(GetParam().body);
    const std::uint16_t crc = crc16(body);
    // crc16 returns its value with the low byte in the low bits, and the low byte goes first on
    // the wire, so the halves are swapped to compare with the bytes as written: for "11 03 00 6B
    // 00 03" the frame ends 76 87, crc16 gives 0x8776, and swapped it is 0x7687.
    EXPECT_EQ(static_cast<std::uint16_t>((crc & 0xFF) << 8 | crc >> 8), GetParam().crc);
    // The LRC is the two's complement of the byte sum: 0x01 + 0x03 + 0x0A = 0x0E, and 0x100 - 0x0E
    // = 0xF2 for the first case.
    EXPECT_EQ(lrc(body), GetParam().lrc);
}

INSTANTIATE_TEST_SUITE_P(Examples, Checks,
                         ::testing::Values(CheckCase{"ReadTenHoldingRegisters", "01 03 00 00 00 0A", 0xC5CD, 0xF2},
                                           CheckCase{"ReadThreeFromSlave17", "11 03 00 6B 00 03", 0x7687, 0x7E},
                                           CheckCase{"PresetSingleRegister", "01 06 00 01 00 03", 0x980B, 0xF5},
                                           CheckCase{"ExceptionAnswer", "01 83 02", 0xC0F1, 0x7A}),
                         [](const auto& info) { return std::string(info.param.name); });

// A Request is built in order as slave, function, start, quantity and data, as the frames show:
// {0x11, 3, 0x6B, 3} becomes 11 03 00 6B 00 03, with start and quantity big-endian.
struct RequestCase {
    const char* name;
    Request request;
    const char* rtu;
    const char* ascii;
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class Requests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(Requests, EncodeInBothFramings) {
    // The ASCII form is a colon, the body in upper-case hex, the LRC as two digits and CR LF;
    // ReadHolding ends in 7E, the LRC of the same body in the check cases.
    EXPECT_EQ(encodeRequest(GetParam().request, Framing::Rtu), hexBytes(GetParam().rtu));
    EXPECT_EQ(encodeRequest(GetParam().request, Framing::Ascii), asciiBytes(GetParam().ascii));
}

// For the single writes (5 and 6) the data takes the quantity's place and the count is not sent;
// for 15 and 16 the quantity is followed by a byte count and the data, so ForceTenCoils carries 00
// 0A, then 02, then CD 01.
INSTANTIATE_TEST_SUITE_P(
    AllFunctions, Requests,
    ::testing::Values(
        RequestCase{"ReadCoils", {1, 1, 0x13, 0x13, {}}, "01 01 00 13 00 13 8C 02", ":010100130013D8\r\n"},
        RequestCase{"ReadInputs", {2, 2, 0, 9, {}}, "02 02 00 00 00 09 B8 3F", ":020200000009F3\r\n"},
        RequestCase{"ReadHolding", {0x11, 3, 0x6B, 3, {}}, "11 03 00 6B 00 03 76 87", ":1103006B00037E\r\n"},
        RequestCase{"ReadInputRegisters", {1, 4, 8, 1, {}}, "01 04 00 08 00 01 B0 08", ":010400080001F2\r\n"},
        RequestCase{"ForceCoilOn", {7, 5, 0xAC, 1, {0xFF, 0x00}}, "07 05 00 AC FF 00 4C 7D", ":070500ACFF0049\r\n"},
        RequestCase{"PresetRegister", {1, 6, 1, 1, {0x00, 0x03}}, "01 06 00 01 00 03 98 0B", ":010600010003F5\r\n"},
        RequestCase{"ForceTenCoils", {1, 15, 0x13, 10, {0xCD, 0x01}}, "01 0F 00 13 00 0A 02 CD 01 72 CB",
                    ":010F0013000A02CD0103\r\n"},
        RequestCase{"PresetTwoRegisters", {1, 16, 1, 2, {0x00, 0x0A, 0x01, 0x02}}, "01 10 00 01 00 02 04 00 0A 01 02 92 30",
                    ":01100001000204000A0102DB\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// writeData turns a command's image bytes into the data field its request carries, chosen by
// function and count.
struct WriteDataCase {
    const char* name;
    std::uint8_t function;
    std::uint16_t count;
    const char* image;
    const char* expected;
};
void PrintTo(const WriteDataCase& c, std::ostream* os) { *os << c.name; }

class WriteDataFromImage : public ::testing::TestWithParam<WriteDataCase> {};

TEST_P(WriteDataFromImage, TakesTheCommandsBytes) {
    EXPECT_EQ(writeData(GetParam().function, GetParam().count, hexBytes(GetParam().image)), hexBytes(GetParam().expected));
}

// Each function takes a fixed share of the image and ignores the rest: 5 maps any nonzero first
// byte to FF 00 and zero to 00 00, 6 takes two bytes, 15 one byte per eight coils (10 coils give 2
// bytes), 16 two per register; a short image is padded with zeros.
INSTANTIATE_TEST_SUITE_P(Functions, WriteDataFromImage,
                         ::testing::Values(WriteDataCase{"CoilOnForNonZeroByte", 5, 1, "02 00", "FF 00"},
                                           WriteDataCase{"CoilOffForZeroByte", 5, 1, "00 FF", "00 00"},
                                           WriteDataCase{"RegisterTwoBytes", 6, 1, "0A 1B 2C", "0A 1B"},
                                           WriteDataCase{"CoilsPackedBytes", 15, 10, "CD 01 FF", "CD 01"},
                                           WriteDataCase{"RegistersTwoBytesEach", 16, 2, "00 0A 01 02 03", "00 0A 01 02"},
                                           WriteDataCase{"MissingBytesAreZero", 16, 2, "11", "11 00 00 00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The body is framed by the test for each framing; data stays empty for echoes and exceptions, and
// exceptionCode keeps 0 unless the answer is an exception.
struct AnswerCase {
    const char* name;
    Request request;
    const char* body;  // the answer without its check
    AnswerStatus status;
    const char* data;
    std::uint8_t exceptionCode = 0;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

// An answer must fit its request: the same slave and function, a byte count equal to what the
// quantity needs (two registers need 4, not 2; 19 coils need 3), an exception only as the
// request's function plus 0x80, and write echoes repeated exactly.
const AnswerCase kAnswers[] = {
    {"HoldingRegisters", {1, 3, 0, 2, {}}, "01 03 04 00 2B 00 64", AnswerStatus::Ok, "00 2B 00 64"},
    {"CoilsPacked", {1, 1, 0x13, 19, {}}, "01 01 03 CD 6B 05", AnswerStatus::Ok, "CD 6B 05"},
    {"Inputs", {2, 2, 0, 9, {}}, "02 02 02 AC 01", AnswerStatus::Ok, "AC 01"},
    {"InputRegister", {1, 4, 8, 1, {}}, "01 04 02 00 0A", AnswerStatus::Ok, "00 0A"},
    {"SingleCoilEcho", {7, 5, 0xAC, 1, {0xFF, 0}}, "07 05 00 AC FF 00", AnswerStatus::Ok, ""},
    {"SingleRegisterEcho", {1, 6, 1, 1, {0, 3}}, "01 06 00 01 00 03", AnswerStatus::Ok, ""},
    {"MultipleCoilsEcho", {1, 15, 0x13, 10, {0xCD, 1}}, "01 0F 00 13 00 0A", AnswerStatus::Ok, ""},
    {"MultipleRegistersEcho", {1, 16, 1, 2, {0, 10, 1, 2}}, "01 10 00 01 00 02", AnswerStatus::Ok, ""},
    {"IllegalDataAddress", {1, 3, 0, 2, {}}, "01 83 02", AnswerStatus::Exception, "", 2},
    {"IllegalFunction", {1, 1, 0, 2, {}}, "01 81 01", AnswerStatus::Exception, "", 1},
    {"OtherSlave", {1, 3, 0, 1, {}}, "02 03 02 00 01", AnswerStatus::Damaged, ""},
    {"OtherFunction", {1, 3, 0, 1, {}}, "01 04 02 00 01", AnswerStatus::Damaged, ""},
    {"ByteCountNotOfRequest", {1, 3, 0, 2, {}}, "01 03 02 00 01", AnswerStatus::Damaged, ""},
    {"ExceptionOfOtherFunction", {1, 3, 0, 1, {}}, "01 84 02", AnswerStatus::Damaged, ""},
    {"EchoOfOtherValue", {1, 6, 1, 1, {0, 3}}, "01 06 00 01 00 04", AnswerStatus::Damaged, ""},
    {"EchoOfOtherCount", {1, 16, 1, 2, {0, 10, 1, 2}}, "01 10 00 01 00 03", AnswerStatus::Damaged, ""},
};

// Every answer case runs once per framing, so each rule holds under both checks.
class Answers : public ::testing::TestWithParam<std::tuple<AnswerCase, Framing>> {};

TEST_P(Answers, DecodeAgainstTheirRequest) {
    const auto& [c, framing] = GetParam();
    // frame adds the check to the body: the CRC for RTU, or the colon, LRC and CR LF for ASCII.
    const Answer answer = decodeAnswer(c.request, frame(hexBytes(c.body), framing), framing);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.data, hexBytes(c.data));
    EXPECT_EQ(answer.exceptionCode, c.exceptionCode);
}

TEST_P(Answers, EveryTruncationAndAnyExtraByteIsDamaged) {
    const auto& [c, framing] = GetParam();
    const Bytes whole = frame(hexBytes(c.body), framing);
    // Each proper prefix, down to no bytes at all, must be refused, so a partly received answer
    // never passes as whole.
    for (std::size_t n = 0; n < whole.size(); ++n)
        EXPECT_EQ(decodeAnswer(c.request, std::span(whole).first(n), framing).status, AnswerStatus::Damaged) << n << " bytes";
    Bytes longer = whole;
    // The extra byte is a zero or the digit '0', a valid hex digit in ASCII, so the refusal comes
    // from the length alone and not from a bad character.
    longer.push_back(framing == Framing::Rtu ? 0x00 : '0');
    EXPECT_EQ(decodeAnswer(c.request, longer, framing).status, AnswerStatus::Damaged);
}

TEST_P(Answers, ACorruptedCheckIsDamaged) {
    const auto& [c, framing] = GetParam();
    Bytes whole = frame(hexBytes(c.body), framing);
    // The last check byte (RTU) or the LRC's low digit (ASCII).
    std::uint8_t& check = whole[whole.size() - (framing == Framing::Rtu ? 1 : 3)];
    // An ASCII frame ends with the two LRC digits and CR LF, hence three from the end; swapping
    // '0' and '1' keeps a hex digit, and in RTU the last byte is the CRC's high byte, so only the
    // check is wrong.
    check = framing == Framing::Rtu ? static_cast<std::uint8_t>(check ^ 0x01) : (check == '0' ? '1' : '0');
    EXPECT_EQ(decodeAnswer(c.request, whole, framing).status, AnswerStatus::Damaged);
}

INSTANTIATE_TEST_SUITE_P(BothFramings, Answers,
                         ::testing::Combine(::testing::ValuesIn(kAnswers), ::testing::Values(Framing::Rtu, Framing::Ascii)),
                         [](const auto& info) {
                             // Names join case and framing, as in HoldingRegistersRtu.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Framing::Rtu ? "Rtu" : "Ascii");
                         });

TEST(AsciiAnswers, RefuseNonHexCharactersAndAMissingColon) {
    const Request request{1, 3, 0, 1, {}};
    // F8 is the right LRC for this body (0x02 + 0x03 + 0x02 + 0x01 = 0x08, 0x100 - 0x08 = 0xF8),
    // so only the slave 02 instead of the asked 01 makes it damaged.
    EXPECT_EQ(decodeAnswer(request, asciiBytes(":0203020001F8\r\n"), Framing::Ascii).status, AnswerStatus::Damaged);
    // With slave 01 the sum is 0x07 and F9 is its LRC: the valid frame that the next lines spoil
    // one character at a time.
    EXPECT_EQ(decodeAnswer(request, asciiBytes(":0103020001F9\r\n"), Framing::Ascii).status, AnswerStatus::Ok);
    EXPECT_EQ(decodeAnswer(request, asciiBytes("x0103020001F9\r\n"), Framing::Ascii).status, AnswerStatus::Damaged);
    EXPECT_EQ(decodeAnswer(request, asciiBytes(":01030200G1F9\r\n"), Framing::Ascii).status, AnswerStatus::Damaged);
    // CR and LF in the wrong order also fail.
    EXPECT_EQ(decodeAnswer(request, asciiBytes(":0103020001F9\n\r"), Framing::Ascii).status, AnswerStatus::Damaged);
}

}  // namespace
}  // namespace korvex::modbus

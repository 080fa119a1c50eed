// The download-side and upload-side checks of the gateway's answers, as tables
// of good and bad answers.
#include "serial/answer_validation.h"

#include <gtest/gtest.h>

#include "case_names.h"

#include <string>

#include "serial/gateway_frame.h"
#include "serial/gateway_protocol.h"

namespace korvex::serial {
namespace {

// One row of the download table: the bytes as they arrive, whether the answer is taken as
// scrambled, and the command the validator must return, where 0 means refused.
struct DownloadCase {
    const char* name;
    Bytes answer;
    bool scrambled;
    std::uint8_t expected;
};

// gtest prints a parameter through PrintTo in failure messages and test listings, so a failing row
// shows its name instead of its byte vector.
void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

class DownloadValidation : public ::testing::TestWithParam<DownloadCase> {};

TEST_P(DownloadValidation, ReturnsTheCommandOfWellFormedAnswersOnly) {
    // The answer is copied because validateDownloadAnswer changes the bytes it is given (the last
    // test shows a scrambled error code unscrambled in place), while GetParam() only gives a const
    // reference.
    Bytes answer = GetParam().answer;
    EXPECT_EQ(validateDownloadAnswer(answer, GetParam().scrambled).command, GetParam().expected);
}

// A full answer made of command 0x01, length byte 0x08, eight data bytes and the checksum byte
// 0x07. The other DeviceType rows change only the length byte, the checksum, or drop the last
// byte.
const Bytes kDeviceType{0x01, 0x08, 0x04, 0x06, 0x00, 0x00, 0x00, 0xF4, 0x00, 0x00, 0x07};

// Each well-formed answer is followed by variants with one thing wrong (command echo, length,
// checksum, a missing byte), and every such variant must give 0. DeviceType expects 0x01 whether
// or not scrambled is set. The plain and scrambled 0x83 answers differ in their data and checksum
// bytes yet give the same command, and changing only the last byte of either refuses it.
// ErrorAnswerOfTheUploadSide is the very frame that the upload table accepts as ErrorAnswer95, so
// each side refuses the other's error answers.
INSTANTIATE_TEST_SUITE_P(
    Answers, DownloadValidation,
    ::testing::Values(
        DownloadCase{"SubnetAcknowledgement", {0x03, 0x00, 0x03}, false, 0x03},
        DownloadCase{"AcknowledgementWithWrongCommandEcho", {0x03, 0x00, 0x04}, false, 0},
        DownloadCase{"AcknowledgementWithData", {0x03, 0x01, 0x03}, false, 0},
        DownloadCase{"TruncatedAcknowledgement", {0x03, 0x00}, false, 0},
        DownloadCase{"CommandAcknowledgement", {0x10, 0x00, 0x10}, true, 0x10},
        DownloadCase{"ClearAcknowledgement", {0x14, 0x00, 0x14}, true, 0x14},
        DownloadCase{"DeviceNetAcknowledgement", {0x21, 0x00, 0x21}, false, 0x21},
        DownloadCase{"ProfibusAcknowledgement", {0x30, 0x00, 0x30}, false, 0x30},
        DownloadCase{"DeviceType", kDeviceType, false, 0x01},
        DownloadCase{"DeviceTypeNeverUnscrambled", kDeviceType, true, 0x01},
        DownloadCase{"DeviceTypeWithSevenDataBytes",
                     {0x01, 0x07, 0x04, 0x06, 0x00, 0x00, 0x00, 0xF4, 0x00, 0x06}, false, 0},
        DownloadCase{"DeviceTypeWithBadChecksum",
                     {0x01, 0x08, 0x04, 0x06, 0x00, 0x00, 0x00, 0xF4, 0x00, 0x00, 0x08}, false, 0},
        DownloadCase{"DeviceTypeTruncated", {0x01, 0x08, 0x04, 0x06, 0x00, 0x00, 0x00, 0xF4, 0x00, 0x00}, false, 0},
        DownloadCase{"ErrorAnswer83", {0x83, 0x02, 0xE1, 0xE2, 0x48}, false, 0x83},
        DownloadCase{"ScrambledErrorAnswer83", {0x83, 0x02, 0x44, 0x47, 0x10}, true, 0x83},
        DownloadCase{"ErrorAnswerWithBadChecksum", {0x83, 0x02, 0xE1, 0xE2, 0x49}, false, 0},
        DownloadCase{"ScrambledErrorAnswerWithBadChecksum", {0x83, 0x02, 0x44, 0x47, 0x11}, true, 0},
        DownloadCase{"ErrorAnswerOfTheUploadSide", {0x95, 0x02, 0x01, 0x02, 0x9A}, false, 0},
        DownloadCase{"UnknownCommand", {0x55, 0x00, 0x55}, false, 0},
        DownloadCase{"Nothing", {}, false, 0}),
    testing::CaseName());

// deviceData is the eight bytes between the length byte and the checksum.
TEST(DownloadValidation, KeepsTheIdentityBytesAndTheErrorCode) {
    Bytes type = kDeviceType;
    const auto valid = validateDownloadAnswer(type, false);
    EXPECT_EQ(valid.deviceData, (std::array<std::uint8_t, 8>{0x04, 0x06, 0x00, 0x00, 0x00, 0xF4, 0x00, 0x00}));
    // For the scrambled error answer, both the returned errorCode and the buffer itself end up
    // holding the unscrambled bytes.
    Bytes error{0x83, 0x02, 0x44, 0x47, 0x10};
    EXPECT_EQ(validateDownloadAnswer(error, true).errorCode, (std::array<std::uint8_t, 2>{0xE1, 0xE2}));
    EXPECT_EQ(error[2], 0xE1);  // unscrambled in place
}

// ---- Upload side -------------------------------------------------------------

struct UploadCase {
    const char* name;
    Bytes answer;
    // Carries the subnet the answer is awaited for, whether the subnet and Profibus answers take
    // their long forms, whether the data is scrambled, and the legacy flag. The helpers below
    // build it.
    UploadAnswerContext context;
    std::uint8_t expected;
};

void PrintTo(const UploadCase& c, std::ostream* os) { *os << c.name; }

// Only the subnet is set on a default-constructed context; rows tied to no subnet pass -1.
UploadAnswerContext shortForm(int subnet = -1) {
    UploadAnswerContext c;
    c.subnet = subnet;
    return c;
}
// Both long forms are switched on together, so one context serves the long subnet rows and the
// long Profibus rows.
UploadAnswerContext longForm(int subnet = -1) {
    UploadAnswerContext c = shortForm(subnet);
    c.longSubnetForm = true;
    c.longProfibusForm = true;
    return c;
}
UploadAnswerContext scrambledLongForm() {
    UploadAnswerContext c = longForm();
    c.scrambled = true;
    return c;
}
// Starts from a default context rather than shortForm(), so subnet keeps its member default
// instead of being set to -1.
UploadAnswerContext withLegacy244() {
    UploadAnswerContext c;
    c.legacyFlag244 = true;
    return c;
}

// Length 0x0E, i.e. 14 data bytes: a first byte 0x00 that matches the subnet 0 of shortForm(0),
// then 13 bytes, then the checksum.
const Bytes kShortSubnet{0x04, 0x0E, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00,
                         0x00, 0x01, 0x2C, 0x00, 0x03, 0x00, 0x0A, 0x51};
// Length 0x17, i.e. 23 data bytes: the same subnet byte and the short form's 13 bytes plus nine
// more. The 22 bytes after the subnet byte are what StoresTheRecordsItAccepts expects in
// subnetRecords[0].
const Bytes kLongSubnet{0x04, 0x17, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x2C, 0x00,
                        0x03, 0x00, 0x0A, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x5E};
// The same long answer with its data scrambled; after acceptance the store holds the unscrambled
// record.
const Bytes kLongSubnetScrambled{0x04, 0x17, 0x00, 0x00, 0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA4, 0x89, 0x00,
                                 0xA6, 0x00, 0xAF, 0xA6, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA4, 0x87};
// Length 0x0D = 13, made of 1 subnet byte plus a 12-byte record. The record is an index byte 0x00
// followed by the kCommandDataSize bytes that end up in commands[0][0].
const Bytes kOneCommand{0x16, 0x0D, 0x00, 0x00, 0x05, 0x03, 0x00, 0x00, 0x00, 0x08, 0x40, 0x00, 0x00, 0x01, 0x10, 0x84};

class UploadValidation : public ::testing::TestWithParam<UploadCase> {};

TEST_P(UploadValidation, ReturnsTheCommandOfWellFormedAnswersOnly) {
    Bytes answer = GetParam().answer;
    // Each row starts from an empty store, so nothing stored by one row reaches another; the
    // answer is copied for the same reason as on the download side.
    UploadStore store;
    EXPECT_EQ(validateUploadAnswer(answer, GetParam().context, store).command, GetParam().expected);
}

// The count bytes follow the subnet byte, low byte first: 0x0D,0x00 is 13 and accepted, while
// 0x65,0x00 is 101 and 0x00,0x01 is 256, both refused. A batch must hold exactly the whole records
// its length announces, each with an index below 100. The long Profibus form is accepted without
// its last byte checked, but not with bytes missing. SubnetIndexOutsideTheTable carries 4 as its
// first data byte. The upload side accepts 0x81 and 0x95 and refuses the 0x83 frame the download
// side takes.
INSTANTIATE_TEST_SUITE_P(
    Answers, UploadValidation,
    ::testing::Values(
        UploadCase{"DeviceType", kDeviceType, shortForm(), 0x01},
        UploadCase{"DeviceType5WithoutLegacyFlag",
                   {0x01, 0x08, 0x05, 0x06, 0x00, 0x00, 0x00, 0xF4, 0x00, 0x00, 0x08}, shortForm(), 0},
        UploadCase{"DeviceType5WithLegacyFlag",
                   {0x01, 0x08, 0x05, 0x06, 0x00, 0x00, 0x00, 0xF4, 0x00, 0x00, 0x08}, withLegacy244(), 0x01},
        UploadCase{"ShortSubnetParameters", kShortSubnet, shortForm(0), 0x04},
        UploadCase{"ShortSubnetParametersBadChecksum",
                   {0x04, 0x0E, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x03, 0x00, 0x0A, 0x52},
                   shortForm(0), 0},
        UploadCase{"ShortFormWhereTheLongOneIsExpected", kShortSubnet, longForm(0), 0},
        UploadCase{"LongSubnetParameters", kLongSubnet, longForm(0), 0x04},
        UploadCase{"LongSubnetParametersScrambled", kLongSubnetScrambled, scrambledLongForm(), 0x04},
        UploadCase{"SubnetParametersOfAnotherSubnet",
                   {0x04, 0x17, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x2C, 0x00,
                    0x03, 0x00, 0x0A, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x5F},
                   longForm(0), 0},
        UploadCase{"SubnetIndexOutsideTheTable", makeFrame(0x04, Bytes{4, 0, 5, 0, 0, 0, 0, 0, 1, 0x2C, 0, 3, 0, 0x0A}),
                   shortForm(), 0},
        UploadCase{"CommandCount13", {0x15, 0x03, 0x00, 0x0D, 0x00, 0x25}, shortForm(0), 0x15},
        UploadCase{"CommandCount101", {0x15, 0x03, 0x00, 0x65, 0x00, 0x7D}, shortForm(0), 0},
        UploadCase{"CommandCount256", {0x15, 0x03, 0x00, 0x00, 0x01, 0x19}, shortForm(0), 0},
        UploadCase{"CommandBatchOfOne", kOneCommand, shortForm(0), 0x16},
        UploadCase{"CommandBatchEmpty", {0x16, 0x01, 0x00, 0x17}, shortForm(0), 0x16},
        UploadCase{"CommandRecordIndex100",
                   {0x16, 0x0D, 0x00, 0x64, 0x05, 0x03, 0x00, 0x00, 0x00, 0x08, 0x40, 0x00, 0x00, 0x01, 0x10, 0xE8},
                   shortForm(0), 0},
        UploadCase{"CommandBatchLengthNotWholeRecords",
                   {0x16, 0x0E, 0x00, 0x00, 0x05, 0x03, 0x00, 0x00, 0x00, 0x08, 0x40, 0x00, 0x00, 0x01, 0x10, 0x00, 0x85},
                   shortForm(0), 0},
        UploadCase{"CommandBatchAnnouncingMoreThanItHolds",
                   {0x16, 0x19, 0x00, 0x00, 0x05, 0x03, 0x00, 0x00, 0x00, 0x08, 0x40, 0x00, 0x00, 0x01, 0x10, 0x84},
                   shortForm(0), 0},
        UploadCase{"CommandBatchBadChecksum",
                   {0x16, 0x0D, 0x00, 0x00, 0x05, 0x03, 0x00, 0x00, 0x00, 0x08, 0x40, 0x00, 0x00, 0x01, 0x10, 0x85},
                   shortForm(0), 0},
        UploadCase{"DeviceNetParameters", {0x22, 0x04, 0x0C, 0x02, 0x06, 0x05, 0x3F}, shortForm(), 0x22},
        UploadCase{"DeviceNetParametersBadChecksum", {0x22, 0x04, 0x0C, 0x02, 0x06, 0x05, 0x40}, shortForm(), 0},
        UploadCase{"ProfibusParametersShort", {0x31, 0x02, 0x01, 0x03, 0x37}, shortForm(), 0x31},
        UploadCase{"ProfibusParametersShortBadChecksum", {0x31, 0x02, 0x01, 0x03, 0x38}, shortForm(), 0},
        UploadCase{"ProfibusParametersLongTakenWithoutChecksum", {0x31, 0x03, 0x01, 0x03, 0x01, 0x00}, longForm(), 0x31},
        UploadCase{"ProfibusParametersLongTruncated", {0x31, 0x03, 0x01, 0x03}, longForm(), 0},
        UploadCase{"ErrorAnswer81", {0x81, 0x02, 0x01, 0x02, 0x86}, shortForm(), 0x81},
        UploadCase{"ErrorAnswer95", {0x95, 0x02, 0x01, 0x02, 0x9A}, shortForm(), 0x95},
        UploadCase{"ErrorAnswerOfTheDownloadSide", {0x83, 0x02, 0xE1, 0xE2, 0x48}, shortForm(), 0},
        UploadCase{"Nothing", {}, shortForm(), 0}),
    testing::CaseName());

// A single store is kept across three accepted answers, and each is checked right after it is
// validated.
TEST(UploadValidation, StoresTheRecordsItAccepts) {
    UploadStore store;
    Bytes answer = kLongSubnetScrambled;
    ASSERT_EQ(validateUploadAnswer(answer, scrambledLongForm(), store).command, 0x04);
    // subnetRead is indexed by the answer's first data byte, and the stored record is the 22 bytes
    // after it, already unscrambled.
    EXPECT_TRUE(store.subnetRead[0]);
    const std::array<std::uint8_t, kSubnetRecordSize> expected{0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                                                               0x2C, 0x00, 0x03, 0x00, 0x0A, 0x03, 0x00, 0x00,
                                                               0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(store.subnetRecords[0], expected);

    answer = {0x15, 0x03, 0x00, 0x0D, 0x00, 0x25};
    ASSERT_EQ(validateUploadAnswer(answer, shortForm(0), store).command, 0x15);
    // 13 comes from the count bytes 0x0D,0x00 and lands in the slot of subnet 0.
    EXPECT_EQ(store.commandCounts[0], 13);

    answer = kOneCommand;
    ASSERT_EQ(validateUploadAnswer(answer, shortForm(0), store).command, 0x16);
    // commandReceived[0] has one bit per record index; bit 0 comes from the record's index byte
    // 0x00, and commands[0][0] holds the 11 bytes after that index.
    EXPECT_TRUE(store.commandReceived[0].test(0));
    EXPECT_EQ(store.commands[0][0],
              (std::array<std::uint8_t, kCommandDataSize>{0x05, 0x03, 0x00, 0x00, 0x00, 0x08, 0x40, 0x00, 0x00, 0x01, 0x10}));
}

// A refused answer must leave the store untouched, even when part of it was valid.
TEST(UploadValidation, RefusedAnswersStoreNothing) {
    UploadStore store;
    // Two records, the second with index 100: neither is stored.
    Bytes data{0x00, 0x00, 5, 3, 0, 0, 0, 8, 0x40, 0, 0, 1, 0x10, 100, 5, 3, 0, 0, 0, 8, 0x40, 0, 0, 1, 0x10};
    // The 25 data bytes are 1 subnet byte plus two 12-byte records, so the length fits whole
    // records. The first record matches kOneCommand's, yet it is not stored once the second is
    // refused.
    Bytes answer = makeFrame(0x16, data);
    EXPECT_EQ(validateUploadAnswer(answer, shortForm(0), store).command, 0);
    EXPECT_TRUE(store.commandReceived[0].none());
    // 101 is refused, so commandCounts[0] keeps the 0 of the fresh store.
    answer = {0x15, 0x03, 0x00, 0x65, 0x00, 0x7D};
    EXPECT_EQ(validateUploadAnswer(answer, shortForm(0), store).command, 0);
    EXPECT_EQ(store.commandCounts[0], 0);
}


// ---- One answer against its request ------------------------------------------------

struct CheckCase {
    const char* name;
    Bytes received;
    // What the request awaits. The last three fields are checkAnswer's expected result, and the
    // rows give errorCode 0 and an empty frame for every Missing or Damaged verdict.
    AnswerExpectation expected;
    AnswerVerdict verdict;
    std::uint8_t errorCode;
    Bytes frame;  // accepted or refused: the frame, data unscrambled
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class AnswerChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(AnswerChecks, CommandLengthAndChecksumBeforeAnyDataByte) {
    const CheckCase& c = GetParam();
    // Copied because checkAnswer is given the bytes mutably; in the scrambled rows the frame it
    // returns holds the unscrambled data.
    Bytes received = c.received;
    const AnswerCheck check = checkAnswer(received, c.expected);
    EXPECT_EQ(check.verdict, c.verdict);
    EXPECT_EQ(check.errorCode, c.errorCode);
    EXPECT_EQ(Bytes(check.frame.begin(), check.frame.end()), c.frame);
}

// As the rows use them, the fields are the command awaited, whether its data is scrambled, a fixed
// length awaited (-1 for none, 0x17 in the long subnet row), and whether the checksum is tested
// (false only in the long Profibus row).
AnswerExpectation plain(std::uint8_t cmd) { return {cmd, false, -1, true}; }
AnswerExpectation scrambledAnswer(std::uint8_t cmd) { return {cmd, true, -1, true}; }

// An error answer carries the request's command plus 0x80 (0x32 answered as 0xB2) and exactly two
// data bytes, the first of which is errorCode. Missing means the received bytes are still short of
// a complete answer, and Damaged means they are already wrong. For 0x16, length 0x0E is Damaged
// after two bytes because 14 is not 1 + 12 × n, while 0x0D = 1 + 12 followed by one byte is only
// Missing.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerChecks,
    ::testing::Values(
        CheckCase{"Acknowledgement", {0x32, 0x00, 0x32}, plain(0x32), AnswerVerdict::Accepted, 0, {0x32, 0x00, 0x32}},
        CheckCase{"AcknowledgementWithoutItsChecksum", {0x32, 0x00}, plain(0x32), AnswerVerdict::Missing, 0, {}},
        CheckCase{"AcknowledgementWithWrongChecksum", {0x32, 0x00, 0x33}, plain(0x32), AnswerVerdict::Damaged, 0, {}},
        CheckCase{"AcknowledgementWithData", {0x32, 0x01, 0x00, 0x33}, plain(0x32), AnswerVerdict::Damaged, 0, {}},
        CheckCase{"AnotherCommand", {0x33, 0x01, 0x03, 0x37}, plain(0x32), AnswerVerdict::Damaged, 0, {}},
        CheckCase{"ErrorForm", {0xB2, 0x02, 0x2A, 0x00, 0xDE}, plain(0x32), AnswerVerdict::Refused, 0x2A,
                  {0xB2, 0x02, 0x2A, 0x00, 0xDE}},
        CheckCase{"ScrambledErrorFormGivesTheCodeUnscrambled", {0xB2, 0x02, 0x8F, 0x00, 0x43}, scrambledAnswer(0x32),
                  AnswerVerdict::Refused, 0x2A, {0xB2, 0x02, 0x2A, 0x00, 0xDE}},
        CheckCase{"ErrorFormWithWrongChecksum", {0xB2, 0x02, 0x2A, 0x00, 0xDF}, plain(0x32), AnswerVerdict::Damaged, 0, {}},
        CheckCase{"ErrorFormOfAnotherRequest", {0xB3, 0x02, 0x2A, 0x00, 0xDF}, plain(0x32), AnswerVerdict::Damaged, 0, {}},
        CheckCase{"ErrorFormWithThreeDataBytes", {0xB2, 0x03, 0x2A, 0x00, 0x00, 0xDF}, plain(0x32),
                  AnswerVerdict::Damaged, 0, {}},
        CheckCase{"TimeoutHandlingValue", {0x33, 0x01, 0x03, 0x37}, plain(0x33), AnswerVerdict::Accepted, 0,
                  {0x33, 0x01, 0x03, 0x37}},
        // A flipped value byte with the checksum of the value sent.
        CheckCase{"TimeoutHandlingValueFlipped", {0x33, 0x01, 0x12, 0x37}, plain(0x33), AnswerVerdict::Damaged, 0, {}},
        CheckCase{"TimeoutHandlingScrambled", {0x33, 0x01, 0xA6, 0xDA}, scrambledAnswer(0x33), AnswerVerdict::Accepted,
                  0, {0x33, 0x01, 0x03, 0x37}},
        CheckCase{"TimeoutHandlingWithoutValue", {0x33, 0x00, 0x33}, plain(0x33), AnswerVerdict::Damaged, 0, {}},
        CheckCase{"ProfibusAddressFlipped", {0x37, 0x01, 0xB4, 0x38}, plain(0x37), AnswerVerdict::Damaged, 0, {}},
        CheckCase{"ConfigurationModes", {0x3B, 0x02, 0x01, 0x00, 0x3E}, plain(0x3B), AnswerVerdict::Accepted, 0,
                  {0x3B, 0x02, 0x01, 0x00, 0x3E}},
        CheckCase{"ConfigurationModesOneByteOnly", {0x3B, 0x01, 0x01, 0x3D}, plain(0x3B), AnswerVerdict::Damaged, 0, {}},
        CheckCase{"ConfigurationDataOfEightBytes", {0x35, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0x3D}, plain(0x35),
                  AnswerVerdict::Damaged, 0, {}},
        CheckCase{"CharIntervals", {0x06, 0x04, 0x00, 0x05, 0x00, 0x06, 0x15}, plain(0x06), AnswerVerdict::Accepted, 0,
                  {0x06, 0x04, 0x00, 0x05, 0x00, 0x06, 0x15}},
        CheckCase{"StateSwitchAcknowledgement", {0x0F, 0x02, 0x00, 0x00, 0x11}, scrambledAnswer(0x0F),
                  AnswerVerdict::Accepted, 0, {0x0F, 0x02, 0x00, 0x00, 0x11}},
        CheckCase{"StateSwitchAcknowledgementWithWrongChecksum", {0x0F, 0x02, 0x00, 0x00, 0x12}, scrambledAnswer(0x0F),
                  AnswerVerdict::Damaged, 0, {}},
        // Known wrong from its length byte, before the rest has come.
        CheckCase{"BatchLengthNotWholeRecords", {0x16, 0x0E}, plain(0x16), AnswerVerdict::Damaged, 0, {}},
        CheckCase{"BatchOfOneStillComing", {0x16, 0x0D, 0x00}, plain(0x16), AnswerVerdict::Missing, 0, {}},
        CheckCase{"ShortSubnetFormWhereTheLongIsAwaited", kShortSubnet, AnswerExpectation{0x04, false, 0x17, true},
                  AnswerVerdict::Damaged, 0, {}},
        CheckCase{"LongProfibusFormWithoutItsChecksumTest", {0x31, 0x03, 0x01, 0x03, 0x01, 0x00},
                  AnswerExpectation{0x31, false, -1, false}, AnswerVerdict::Accepted, 0,
                  {0x31, 0x03, 0x01, 0x03, 0x01, 0x00}},
        CheckCase{"Nothing", {}, plain(0x32), AnswerVerdict::Missing, 0, {}}),
    testing::CaseName());

// One row: how the wait for bytes ended, what checkAnswer said, and the cause failureCause must
// give.
struct CauseCase {
    const char* name;
    WaitOutcome waited;
    AnswerVerdict verdict;
    FailureCause cause;
};
void PrintTo(const CauseCase& c, std::ostream* os) { *os << c.name; }

class FailureCauses : public ::testing::TestWithParam<CauseCase> {};

TEST_P(FailureCauses, FollowTheWaitAndTheCheck) {
    // LinkLost wins over any verdict, Damaged stays Damaged even after a partial wait, and Missing
    // becomes NoAnswer whether some bytes came or none did.
    EXPECT_EQ(failureCause(GetParam().waited, GetParam().verdict), GetParam().cause);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FailureCauses,
    ::testing::Values(CauseCase{"Accepted", WaitOutcome::Frame, AnswerVerdict::Accepted, FailureCause::None},
                      CauseCase{"ErrorFrame", WaitOutcome::Frame, AnswerVerdict::Refused, FailureCause::Refused},
                      CauseCase{"BadChecksum", WaitOutcome::Frame, AnswerVerdict::Damaged, FailureCause::Damaged},
                      CauseCase{"WrongLengthStillComing", WaitOutcome::Partial, AnswerVerdict::Damaged,
                                FailureCause::Damaged},
                      CauseCase{"CutShort", WaitOutcome::Partial, AnswerVerdict::Missing, FailureCause::NoAnswer},
                      CauseCase{"Silent", WaitOutcome::Nothing, AnswerVerdict::Missing, FailureCause::NoAnswer},
                      CauseCase{"PortGone", WaitOutcome::LinkLost, AnswerVerdict::Missing, FailureCause::LinkLost},
                      CauseCase{"PortGoneMidAnswer", WaitOutcome::LinkLost, AnswerVerdict::Damaged,
                                FailureCause::LinkLost}),
    testing::CaseName());

// Lengths here are data lengths as given by the length byte. For 0x16, 241 = 1 + 20 × 12 passes,
// while 253 = 1 + 21 × 12 is one record too many and 14 fits no whole number of records. 0x04
// takes 0x0E and 0x17 but refuses 0x0F, 0x31 takes 2 and 3, and 0x32 refuses 1.
TEST(AnswerCatalogue, AllowsTheLengthsOfEachAnswer) {
    EXPECT_TRUE(answerLengthAllowed(0x16, 1));     // an empty batch
    EXPECT_TRUE(answerLengthAllowed(0x16, 241));   // twenty records
    EXPECT_FALSE(answerLengthAllowed(0x16, 253));  // more than a batch holds
    EXPECT_FALSE(answerLengthAllowed(0x16, 14));
    EXPECT_TRUE(answerLengthAllowed(0x04, 0x0E));
    EXPECT_TRUE(answerLengthAllowed(0x04, 0x17));
    EXPECT_FALSE(answerLengthAllowed(0x04, 0x0F));
    EXPECT_TRUE(answerLengthAllowed(0x31, 2));
    EXPECT_TRUE(answerLengthAllowed(0x31, 3));
    EXPECT_FALSE(answerLengthAllowed(0x32, 1));
    EXPECT_FALSE(answerLengthAllowed(0x55, 0));  // no answer of the catalogue
}

}  // namespace
}  // namespace korvex::serial

// The texts that tell which program holds a serial device: lock file names,
// the process id in a lock file as terminal programs and QSerialPort write
// it, and the holder of a lock as /proc/locks lists it.
#include "serial/port_lock_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>

namespace korvex::serial {
namespace {

struct PidCase {
    const char* name;
    std::string content;
    std::optional<long> pid;
};

void PrintTo(const PidCase& c, std::ostream* os) { *os << c.name; }

std::string binaryPid(std::int32_t pid) {
    std::string out(sizeof pid, '\0');
    std::memcpy(out.data(), &pid, sizeof pid);
    return out;
}

class LockFilePid : public ::testing::TestWithParam<PidCase> {};

TEST_P(LockFilePid, ReadsTheHoldersProcessOrNothing) { EXPECT_EQ(lockFilePid(GetParam().content), GetParam().pid); }

INSTANTIATE_TEST_SUITE_P(Cases, LockFilePid, ::testing::Values(
    PidCase{"UucpPadded", "      4711\n", 4711},
    PidCase{"QtLockFile", "4711\nkorvex\nbench-host\n", 4711},
    PidCase{"NoNewline", "4711", 4711},
    PidCase{"Binary", binaryPid(4711), 4711},
    PidCase{"BinaryNegative", binaryPid(-3), std::nullopt},
    PidCase{"Empty", "", std::nullopt},
    PidCase{"Zero", "0\n", std::nullopt},
    PidCase{"TrailingLetters", "4711abc\n", std::nullopt},
    PidCase{"TooLarge", "99999999999999999999\n", std::nullopt},
    PidCase{"Words", "locked by me\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LockFileNames, TheFileNameAndThePathBelowDev) {
    EXPECT_EQ(lockFileNames("/dev/ttyUSB0"), (std::vector<std::string>{"LCK..ttyUSB0"}));
    EXPECT_EQ(lockFileNames("/dev/pts/3"), (std::vector<std::string>{"LCK..3", "LCK..pts_3"}));
}

TEST(FlockHolderPid, FindsTheHolderOfThatInodeOnly) {
    const std::string locks =
        "1: POSIX  ADVISORY  WRITE 900 fd:01:1234 0 EOF\n"
        "2: FLOCK  ADVISORY  WRITE 901 00:18:7 0 EOF\n"
        "2: -> FLOCK  ADVISORY  WRITE 902 00:1a:7 0 EOF\n"
        "3: FLOCK  ADVISORY  WRITE 903 00:1a:7 0 EOF\n"
        "4: OFDLCK ADVISORY  READ  -1 00:1b:9 0 EOF\n"
        "garbage line\n"
        "5: FLOCK ADVISORY WRITE 904 zz:1b:9 0 EOF";
    // The waiting lock (->) holds nothing; the holder is the next line's.
    EXPECT_EQ(flockHolderPid(locks, 0x00, 0x1a, 7), 903);
    EXPECT_EQ(flockHolderPid(locks, 0xfd, 0x01, 1234), 900);
    EXPECT_EQ(flockHolderPid(locks, 0x00, 0x1b, 9), std::nullopt);
    EXPECT_EQ(flockHolderPid(locks, 0x00, 0x18, 8), std::nullopt);
    EXPECT_EQ(flockHolderPid("", 0, 0, 0), std::nullopt);
}

}  // namespace
}  // namespace korvex::serial

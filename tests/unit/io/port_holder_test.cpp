// Finding the program that holds a serial device: lock files as terminal
// programs and QSerialPort write them, /proc/locks, and the opener's verdict
// on a device that another open file description has locked.
#include "io/port_holder.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "io/port_opener.h"
#include "model/texts.h"

namespace korvex::io {
namespace {

namespace fs = std::filesystem;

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

// A folder standing in for the lock folder and /proc.
class HolderFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("korvex-holder-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "lock");
        fs::create_directories(root_ / "proc");
        places_.lockFolders = {(root_ / "lock").string()};
        places_.procFolder = (root_ / "proc").string();
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const fs::path& path, const std::string& content) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    fs::path root_;
    HolderPlaces places_;
};

TEST_F(HolderFolder, ALiveLockFileNamesItsProgramAndAStaleOneNothing) {
    const std::string device = "/dev/korvex-no-such-tty";
    const long parent = static_cast<long>(::getppid());
    write(root_ / "proc" / std::to_string(parent) / "comm", "minicom\n");
    write(root_ / "lock" / "LCK..korvex-no-such-tty", "     " + std::to_string(parent) + "\n");
    EXPECT_EQ(findPortHolder(device, places_), (PortHolder{parent, "minicom"}));

    // A child that has ended leaves its id to no one.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    write(root_ / "lock" / "LCK..korvex-no-such-tty", std::to_string(child) + "\n");
    EXPECT_EQ(findPortHolder(device, places_), std::nullopt);
}

// A pseudo-terminal locked with flock through another open file description:
// the system's /proc/locks names this process, and the opener reports the
// port in use, not a permission to ask for.
TEST(PortInUse, AnFlockedDeviceIsInUseByItsHolder) {
    int master = -1;
    int slave = -1;
    std::array<char, 128> name{};
    ASSERT_EQ(openpty(&master, &slave, name.data(), nullptr, nullptr), 0);
    const int holder = ::open(name.data(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    const std::optional<PortHolder> found = findPortHolder(name.data());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pid, static_cast<long>(::getpid()));
    EXPECT_EQ(found->program, programName("/proc", ::getpid()));
    EXPECT_FALSE(found->program.empty());

    SerialPortOpener opener;
    serial::PortOpenError error;
    EXPECT_FALSE(opener.open({name.data(), {}, serial::kPortQueueSize}, error));
    EXPECT_TRUE(error.inUse);
    EXPECT_FALSE(error.permissionDenied);
    EXPECT_EQ(error.holderPid, static_cast<long>(::getpid()));
    const std::string shown =
        serial::portFailureMessage(Message{texts::PortOpenFailed, {name.data()}}, name.data(), error).text();
    EXPECT_NE(shown.find("is in use by another program: " + found->program), std::string::npos) << shown;

    // Released, the port opens and holds the lock itself.
    ::close(holder);
    serial::PortOpenError none;
    auto link = opener.open({name.data(), {}, serial::kPortQueueSize}, none);
    ASSERT_TRUE(link) << none.reason;
    const int other = ::open(name.data(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (other >= 0) {
        EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
        ::close(other);
    }
    link.reset();
    ::close(slave);
    ::close(master);
}

}  // namespace
}  // namespace korvex::io

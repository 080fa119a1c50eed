// Finding the program that holds a serial device: a lock file in a lock
// folder, /proc/locks, and the opener's verdict on a device that another open
// file description has locked. (The texts themselves: serial/port_lock_text.)
#include "io/port_holder.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "io/port_opener.h"
#include "model/texts.h"

namespace korvex::io {
namespace {

namespace fs = std::filesystem;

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

// A busy device (opened exclusively by another program) names the process
// whose open descriptors include it.
TEST_F(HolderFolder, AnOpenDescriptorNamesItsProcess) {
    const fs::path device = root_ / "ttyBusy0";
    write(device, "");
    write(root_ / "proc" / "4242" / "comm", "picocom\n");
    fs::create_directories(root_ / "proc" / "4242" / "fd");
    fs::create_symlink("/dev/null", root_ / "proc" / "4242" / "fd" / "0");
    EXPECT_EQ(findPortHolder(device.string(), places_), std::nullopt);
    fs::create_symlink(device, root_ / "proc" / "4242" / "fd" / "3");
    EXPECT_EQ(findPortHolder(device.string(), places_), (PortHolder{4242, "picocom"}));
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

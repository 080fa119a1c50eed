// Opening a port for a transfer and for the fixed-rate Debug link: what is
// opened with which settings, and the messages of a failure.
#include "serial/port_open.h"

#include <gtest/gtest.h>

#include "model/texts/port_texts.h"

namespace korvex::serial {
namespace {

// A ByteLink that never carries anything: every send succeeds, nothing ever arrives, its clock
// stays at 0 and it always reports open. That is enough for tests that only check which device was
// asked for and with what settings.
class NullLink : public ByteLink {
public:
    bool send(std::span<const std::uint8_t>) override { return true; }
    std::size_t bytesWaiting() override { return 0; }
    std::size_t read(std::span<std::uint8_t>) override { return 0; }
    std::size_t waitForBytes(std::size_t, int) override { return 0; }
    void purge() override {}
    std::int64_t nowMs() override { return 0; }
    bool isOpen() const override { return true; }
};

// Opens whatever it is asked, or fails with the error it was given.
class RecordingOpener : public PortOpener {
public:
    // Every request handed to open, in call order, including those that then failed, so a test can
    // check the path and line settings of each attempt.
    std::vector<PortOpenRequest> requests;
    // While set, each open copies this error into the out-parameter and returns null; while empty,
    // each open succeeds with a NullLink.
    std::optional<PortOpenError> failWith;

    // The request is recorded before the outcome is chosen, so failed opens are counted too.
    std::unique_ptr<ByteLink> open(const PortOpenRequest& request, PortOpenError& error) override {
        requests.push_back(request);
        if (failWith) {
            error = *failWith;
            return nullptr;
        }
        return std::make_unique<NullLink>();
    }
};

// Builds a SerialPorts with only the listed device paths and the chosen index set; every other
// setting keeps its default. The index is not checked against the list here.
SerialPorts portsOf(std::vector<std::string> names, int portIndex) {
    SerialPorts state;
    state.lists.ports = std::move(names);
    state.settings.portIndex = portIndex;
    return state;
}

TEST(TransferPort, OpensTheChosenDeviceByItsPathAt19200EightNOne) {
    RecordingOpener opener;
    SerialPorts state = portsOf({"/dev/ttyS0", "/dev/ttyUSB10"}, 1);
    state.settings.baudIndex = 7;  // the dialog may have stored another rate ...
    resetLineSettingsForTransfer(state.settings);  // ... the command resets it first

    // The state passed in was changed only by the reset above, so the request below shows which
    // line settings the reset leaves.
    const OpenedPort port = openTransferPort(opener, state, TransferDirection::Download);

    ASSERT_TRUE(port.link);
    EXPECT_FALSE(port.failure);
    EXPECT_EQ(port.name, "/dev/ttyUSB10");
    ASSERT_EQ(opener.requests.size(), 1u);
    // Linux device paths are opened as listed, whatever their length.
    EXPECT_EQ(opener.requests[0].path, "/dev/ttyUSB10");
    // 19200 baud, 8 data bits, no parity, 1 stop bit: the rate stored through baudIndex 7 does not
    // reach the request, because the reset ran first.
    EXPECT_EQ(opener.requests[0].line, (LineSettings{19200, 8, Parity::None, 1}));
    EXPECT_EQ(opener.requests[0].queueSize, 4069);

    // The reopen goes by the name the first open returned, not by the list index, and adds a
    // second request for the same path.
    const OpenedPort again = reopenTransferPort(opener, port.name, state.settings);
    ASSERT_TRUE(again.link);
    EXPECT_EQ(opener.requests.back().path, "/dev/ttyUSB10");
}

// With an empty list, neither direction calls the opener. A download returns the NoSerialPort
// message but keeps the window open; an upload returns neither a link nor a message.
TEST(TransferPort, AnEmptyListOpensNothingAndOnlyTheDownloadSaysSo) {
    RecordingOpener opener;
    const SerialPorts state = portsOf({}, 0);

    const OpenedPort download = openTransferPort(opener, state, TransferDirection::Download);
    EXPECT_FALSE(download.link);
    ASSERT_TRUE(download.failure);
    EXPECT_EQ(download.failure->id, texts::NoSerialPort);
    EXPECT_FALSE(download.closesWindow);

    const OpenedPort upload = openTransferPort(opener, state, TransferDirection::Upload);
    EXPECT_FALSE(upload.link);
    EXPECT_FALSE(upload.failure);
    EXPECT_TRUE(opener.requests.empty());
}

// One failure: the error the opener reports and the full message text expected for it.
struct FailureCase {
    const char* name;
    PortOpenError error;
    std::string expected;
};

class TransferPortFailure : public ::testing::TestWithParam<FailureCase> {};

// Each case fails the single open of /dev/ttyUSB0 for an upload. Any opener failure closes the
// window, unlike the empty-list case above.
TEST_P(TransferPortFailure, ShowsTheStagesTextThenTheSystemsReason) {
    RecordingOpener opener;
    opener.failWith = GetParam().error;
    const OpenedPort port = openTransferPort(opener, portsOf({"/dev/ttyUSB0"}, 0), TransferDirection::Upload);
    EXPECT_FALSE(port.link);
    EXPECT_TRUE(port.closesWindow);
    ASSERT_TRUE(port.failure);
    EXPECT_EQ(port.failure->text(), GetParam().expected);
}

using Stage = PortOpenError::Stage;

// The cases show how the message is built. The stage picks the heading, and only Open names the
// port. A non-empty system reason adds its own paragraph. The permission flag adds advice that
// names the group, a generic group hint when the group is empty, or other advice when the group is
// root. The in-use flag adds the holding program and its process when they are given.
INSTANTIATE_TEST_SUITE_P(Cases, TransferPortFailure, ::testing::Values(
    FailureCase{"NoReason", {Stage::Open, "", false, ""}, "Port /dev/ttyUSB0 Open failed!"},
    FailureCase{"Missing", {Stage::Open, "No such file or directory", false, ""},
                "Port /dev/ttyUSB0 Open failed!\n\nNo such file or directory"},
    FailureCase{"PermissionWithGroup", {Stage::Open, "Permission denied", true, "dialout"},
                "Port /dev/ttyUSB0 Open failed!\n\nPermission denied\n\nYour user account may not use "
                "/dev/ttyUSB0. Add it to the group \"dialout\" that owns the device (for example: sudo adduser "
                "$USER dialout), then log out and in again."},
    FailureCase{"PermissionWithoutGroup", {Stage::Open, "", true, ""},
                "Port /dev/ttyUSB0 Open failed!\n\nYour user account may not use /dev/ttyUSB0. Add it to the "
                "group that owns the device (dialout on Debian), then log out and in again."},
    FailureCase{"PermissionOnlyForTheAdministrator", {Stage::Open, "Permission denied", true, "root"},
                "Port /dev/ttyUSB0 Open failed!\n\nPermission denied\n\nYour user account may not use "
                "/dev/ttyUSB0: only the administrator may open it. Choose another port or ask the administrator "
                "for access."},
    FailureCase{"InUseByANamedProgram",
                {Stage::Open, "The device is already locked", false, "dialout", true, 4711, "minicom"},
                "Port /dev/ttyUSB0 Open failed!\n\nThe device is already locked\n\n/dev/ttyUSB0 is in use by "
                "another program: minicom (process 4711). Close it there or choose another port."},
    FailureCase{"InUseByAnUnknownProgram", {Stage::Open, "Device or resource busy", false, "", true},
                "Port /dev/ttyUSB0 Open failed!\n\nDevice or resource busy\n\n/dev/ttyUSB0 is in use by "
                "another program. Close it there or choose another port."},
    FailureCase{"LineStateUnreadable", {Stage::ReadLineState, "Input/output error", false, ""},
                "Failing in reading serial port\n\nInput/output error"},
    FailureCase{"LineStateRefused", {Stage::WriteLineState, "", false, ""},
                "Error\xC2\xA3\xC2\xA1" "Com port can not be opened!"}),
    [](const auto& info) { return std::string(info.param.name); });

// Fails the first open as a device that is gone, then opens whatever is asked.
class GoneOnceOpener : public RecordingOpener {
public:
    // failWith is cleared on each call and set again only while no request has been recorded. The
    // first open fails with the last error field set (the case the tests call a gone device), and
    // every later open succeeds.
    std::unique_ptr<ByteLink> open(const PortOpenRequest& request, PortOpenError& error) override {
        failWith.reset();
        if (requests.empty()) failWith = PortOpenError{Stage::Open, "No such file or directory", false, "", false, 0, "", true};
        return RecordingOpener::open(request, error);
    }
};

// openTransferPortOrChoose gets the state, an open callback and a dialog callback. After the gone
// failure the dialog runs once. On confirm the port is opened again with what the dialog chose; on
// decline nothing more is opened and no message is returned, but the window closes.
TEST(TransferPortOrChoose, AGonePortShowsThePortDialogAndOpensThePortChosenThere) {
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed);
        GoneOnceOpener opener;
        SerialPorts state = portsOf({"/dev/ttyUSB0", "/dev/ttyUSB1"}, 0);
        int dialogs = 0;
        const OpenedPort port = openTransferPortOrChoose(
            state, [&](const SerialPorts& s) { return openTransferPort(opener, s, TransferDirection::Download); },
            [&] {
                ++dialogs;
                // The dialog writes into the same state the first argument refers to, which is how
                // the new index reaches the second open: ttyUSB1 in place of ttyUSB0.
                state.settings.portIndex = 1;
                return confirmed;
            });
        EXPECT_EQ(dialogs, 1);
        EXPECT_FALSE(port.failure);
        if (confirmed) {
            ASSERT_TRUE(port.link);
            EXPECT_EQ(port.name, "/dev/ttyUSB1");
            EXPECT_EQ(opener.requests.back().path, "/dev/ttyUSB1");
        } else {
            EXPECT_FALSE(port.link);
            EXPECT_TRUE(port.closesWindow);
            EXPECT_EQ(opener.requests.size(), 1u);
        }
    }
}

// An in-use failure is not a gone device, so the dialog callback must never run and the message
// names the holder.
TEST(TransferPortOrChoose, AnyOtherFailureShowsItsMessageWithoutTheDialog) {
    RecordingOpener opener;
    opener.failWith = PortOpenError{Stage::Open, "", false, "", true, 12, "picocom"};
    SerialPorts state = portsOf({"/dev/ttyUSB0"}, 0);
    bool dialogShown = false;
    const OpenedPort port = openTransferPortOrChoose(
        state, [&](const SerialPorts& s) { return openTransferPort(opener, s, TransferDirection::Upload); },
        [&] { return dialogShown = true; });
    EXPECT_FALSE(dialogShown);
    ASSERT_TRUE(port.failure);
    EXPECT_NE(port.failure->text().find("picocom (process 12)"), std::string::npos);
}

// The fixed-rate open returns success as a bool and writes any failure into the out-parameter; its
// failure text differs from the transfer one.
TEST(FixedRatePort, OpensAtTheGivenRateEightNOneAndNamesThePortOnFailure) {
    RecordingOpener opener;
    std::optional<Message> failure;
    EXPECT_TRUE(openFixedRatePort(opener, "/dev/ttyACM0", 19200, failure));
    EXPECT_FALSE(failure);
    EXPECT_EQ(opener.requests[0].line, (LineSettings{19200, 8, Parity::None, 1}));

    // The same failure variable is reused; it stayed empty after the successful open above.
    opener.failWith = PortOpenError{Stage::Open, "Device or resource busy", false, ""};
    EXPECT_FALSE(openFixedRatePort(opener, "/dev/ttyACM0", 19200, failure));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text(), "Failed to open the serial port /dev/ttyACM0 \n\nDevice or resource busy");
}

// The Debug command asks for another port when its port is gone, and only then.
TEST(FixedRatePort, SaysWhetherThePortIsGone) {
    // The optional last argument reports a gone device: false after a success, still false after a
    // permission failure, true only when the error's last field is set.
    RecordingOpener opener;
    std::optional<Message> failure;
    bool missing = true;
    EXPECT_TRUE(openFixedRatePort(opener, "/dev/ttyACM0", 19200, failure, &missing));
    EXPECT_FALSE(missing);
    opener.failWith = PortOpenError{Stage::Open, "Permission denied", true, "dialout"};
    EXPECT_FALSE(openFixedRatePort(opener, "/dev/ttyACM0", 19200, failure, &missing));
    EXPECT_FALSE(missing);
    opener.failWith = PortOpenError{Stage::Open, "No such file or directory", false, "", false, 0, "", true};
    EXPECT_FALSE(openFixedRatePort(opener, "/dev/ttyACM0", 19200, failure, &missing));
    EXPECT_TRUE(missing);
}

}  // namespace
}  // namespace korvex::serial

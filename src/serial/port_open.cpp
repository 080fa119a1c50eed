/*
 * Turns a chosen port into an open ByteLink through a PortOpener and, when that fails, into the
 * message to show. Transfer windows open through openTransferPort or reopenTransferPort, which
 * both go through openNamed with the line settings from SerialSettings. The Debug link instead
 * uses a fixed 8N1 line at the given rate. openTransferPortOrChoose wraps an open callback so that
 * a missing device leads to the port dialog and one more open. portFailureMessage joins the stage
 * text, the system's reason and advice picked from the error's flags.
 */
#include "serial/port_open.h"

#include <string_view>

#include "model/texts/port_texts.h"

namespace korvex::serial {

namespace {

Message stageMessage(const PortOpenError& error, const std::string& name) {
    switch (error.stage) {
        // Only the Open stage names the port; the line-state stages take no argument.
        case PortOpenError::Stage::Open: return Message{texts::PortOpenFailed, {name}};
        case PortOpenError::Stage::ReadLineState: return Message{texts::PortLineStateReadFailed, {}};
        case PortOpenError::Stage::WriteLineState: return Message{texts::PortLineStateWriteFailed, {}};
    }
    // Reached only for a Stage value outside the three enumerators.
    return Message{texts::PortOpenFailed, {name}};
}

OpenedPort openNamed(PortOpener& opener, const std::string& name, const SerialSettings& settings) {
    OpenedPort out;
    out.name = name;
    PortOpenRequest request;
    request.path = name;
    request.line = lineSettingsOf(settings);
    PortOpenError error;
    out.link = opener.open(request, error);
    if (!out.link) {
        // Any failed open closes the window; portMissing lets openTransferPortOrChoose show the
        // port dialog instead of this message.
        out.failure = portFailureMessage(stageMessage(error, name), name, error);
        out.closesWindow = true;
        out.portMissing = error.missing;
    }
    return out;
}

}  // namespace

OpenedPort openTransferPort(PortOpener& opener, const SerialPorts& state, TransferDirection direction) {
    const std::optional<std::string> name = chosenPortName(state);
    if (!name) {
        OpenedPort out;
        // An upload with no port gets no failure and closesWindow stays false, so its window stays
        // open without a link.
        if (direction == TransferDirection::Download) out.failure.emplace().id = texts::NoSerialPort;
        return out;
    }
    return openNamed(opener, *name, state.settings);
}

OpenedPort openTransferPortOrChoose(SerialPorts& state,
                                    const std::function<OpenedPort(const SerialPorts&)>& open,
                                    const std::function<bool()>& runPortDialog) {
    OpenedPort first = open(state);
    // An opened port, or one that failed for a reason other than a missing device, is returned
    // unchanged.
    if (!first.portMissing) return first;
    if (!runPortDialog()) {
        OpenedPort none;
        none.name = first.name;
        // The name is kept but there is no failure: a cancelled dialog shows nothing, yet the
        // window still closes.
        none.closesWindow = true;
        return none;
    }
    // One more open at most: if the device is missing again, that result is returned as is, with
    // no second dialog.
    return open(state);
}

OpenedPort reopenTransferPort(PortOpener& opener, const std::string& name, const SerialSettings& settings) {
    return openNamed(opener, name, settings);
}

std::unique_ptr<ByteLink> openFixedRatePort(PortOpener& opener, const std::string& name, int baudRate,
                                            std::optional<Message>& failure, bool* portMissing) {
    PortOpenRequest request;
    request.path = name;
    // The SerialSettings indexes play no part in this open.
    request.line = LineSettings{baudRate, 8, Parity::None, 1};
    PortOpenError error;
    std::unique_ptr<ByteLink> link = opener.open(request, error);
    if (!link) failure = portFailureMessage(Message{texts::FixedRatePortOpenFailed, {name}}, name, error);
    // Written on success too, as false.
    if (portMissing) *portMissing = !link && error.missing;
    return link;
}

namespace {

// The administrator's group: joining it is never the advice.
constexpr std::string_view kAdministratorGroup = "root";

std::optional<Message> adviceFor(const std::string& path, const PortOpenError& error) {
    if (error.inUse) {
        // The program is named only when both its name and a positive pid are known; otherwise the
        // generic in-use text is used.
        if (error.holderProgram.empty() || error.holderPid <= 0) return Message{texts::PortInUse, {path}};
        return Message{texts::PortInUseBy, {path, error.holderProgram, std::to_string(error.holderPid)}};
    }
    // In-use advice comes before permission advice; with neither flag set there is no advice.
    if (!error.permissionDenied) return std::nullopt;
    if (error.owningGroup == kAdministratorGroup) return Message{texts::PortPermissionHintAdministrator, {path}};
    if (error.owningGroup.empty()) return Message{texts::PortPermissionHintNoGroup, {path}};
    return Message{texts::PortPermissionHint, {path, error.owningGroup}};
}

}  // namespace

Message portFailureMessage(const Message& stage, const std::string& path, const PortOpenError& error) {
    std::string detail = error.reason;
    if (const std::optional<Message> advice = adviceFor(path, error)) {
        // A blank line separates the reason from the advice, only when both are present.
        if (!detail.empty()) detail += "\n\n";
        detail += advice->text();
    }
    // With no reason and no advice the stage message stands alone.
    if (detail.empty()) return stage;
    return Message{texts::PortFailureWithReason, {stage.text(), detail}};
}

}  // namespace korvex::serial

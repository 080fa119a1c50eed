/*
 * Identifies the gateway before a download or an upload. It sends the device-type request
 * unscrambled, checks the answer, turns its eight data bytes into a GatewayIdentity and compares
 * the device type with the project. A failure is reported on the status line through fail and
 * leaves the download result unidentified or the upload result empty. For a gateway whose identity
 * scrambles downloads, the operator is asked first, and then the gateway is switched into
 * configuration state. returnToCommunication is the matching step after the transfer and switches
 * the gateway back when the identity offers that and the operator agrees.
 */
#include "serial/identification.h"

#include <algorithm>

#include "model/operator.h"
#include "model/texts.h"
#include "serial/answer_validation.h"
#include "serial/exchange.h"
#include "serial/gateway_protocol.h"
#include "serial/transfer_progress.h"

namespace korvex::serial {

namespace {

const Bytes& deviceTypeRequest() {
    // Built once on first use and shared by both identifications; it carries no data bytes.
    static const Bytes request = makeFrame(command::ReadDeviceType, {});
    return request;
}

// A failed identification: it belongs to no step line, so the status line shows it.
void fail(Operator& op, const Text& text, FailureCause cause = FailureCause::None, std::uint8_t errorCode = 0) {
    // The empty first argument ties the report to no step, and the Status line shows it instead.
    reportFailure(op, {}, progress_line::Status, withCause({text, {}}, cause, errorCode));
}

// Switches a gateway with operating states into its configuration state and
// checks its acknowledgement (0F 02 00 00 11: command, length and checksum as
// received, then the two data bytes unscrambled). The cause when it failed.
FailureCause switchToConfigurationState(ByteLink& link, std::uint8_t& errorCode) {
    const Bytes request =
        makeFrame(command::SetOperatingState, {static_cast<std::uint8_t>(OperatingState::Configuration)});
    if (!sendRequest(link, request, true)) return FailureCause::LinkLost;
    ReceiveBuffer answer(kStateSwitchBufferSize);
    const WaitOutcome waited = waitForStateSwitch(link, answer);
    const AnswerCheck check = checkAnswer(answer.bytes(), {command::SetOperatingState, true, -1, true});
    errorCode = check.errorCode;
    if (!check.accepted()) return failureCause(waited, check.verdict);
    // Only the first four bytes are compared with 0F 02 00 00, so an accepted answer 0F 02 00 01
    // yields Damaged.
    const bool confirmed = std::ranges::equal(check.frame.first(4), std::span(kStateSwitchAcknowledgement).first(4));
    return confirmed ? FailureCause::None : FailureCause::Damaged;
}

}  // namespace

GatewayIdentity GatewayIdentity::fromDeviceData(const std::array<std::uint8_t, 8>& d) {
    GatewayIdentity id;
    id.deviceType = d[0];
    id.firmwareMajor = d[1];
    id.firmwareMinor = d[2];
    // Major and minor are combined decimally, for example bytes 2 and 5 give firmwareVersion 25;
    // bytes 3, 4, 6 and 7 are not read.
    id.firmwareVersion = d[1] * 10 + d[2];
    id.capacityByte = d[5];
    return id;
}

GatewayIdentity GatewayIdentity::forProject(const Project& project, int major, int minor, int capacity) {
    std::array<std::uint8_t, 8> d{};
    d[0] = static_cast<std::uint8_t>(deviceTypeForProject(project));
    d[1] = static_cast<std::uint8_t>(std::clamp(major, 0, 255));
    d[2] = static_cast<std::uint8_t>(std::clamp(minor, 0, 255));
    // Out-of-range arguments are clamped into a byte, so a capacity of 300 becomes 255, before the
    // same derivation as a received answer applies.
    d[5] = static_cast<std::uint8_t>(std::clamp(capacity, 0, 255));
    return fromDeviceData(d);
}

int deviceTypeForProject(const Project& project) {
    // With legacyFlag244 the type is always 5; otherwise it is deviceKind + 1, so kind 2 maps to
    // type 3.
    return project.flags.legacyFlag244 ? 5 : project.deviceKind + 1;
}

DownloadIdentification identifyForDownload(ByteLink& link, Operator& op, const Project& project) {
    DownloadIdentification result;
    ReceiveBuffer answer;
    if (!sendRequest(link, deviceTypeRequest(), false)) {
        fail(op, texts::ReadDeviceTypeError, FailureCause::LinkLost);
        return result;
    }
    const WaitOutcome waited = waitForDeviceType(link, answer);
    const AnswerCheck check = checkAnswer(answer.bytes(), {command::ReadDeviceType, false, -1, true});
    const FailureCause cause = failureCause(waited, check.verdict);
    // A wrong first byte, including no answer at all since at() gives 0 past the received bytes,
    // reports the read error. The right command with a failed check reports the port message
    // instead.
    if (answer.at(0) != command::ReadDeviceType) {
        fail(op, texts::ReadDeviceTypeError, cause, check.errorCode);
        return result;
    }
    if (!check.accepted()) {
        fail(op, texts::DownloadFailedCheckPort, cause);
        return result;
    }
    std::array<std::uint8_t, 8> data{};
    // Skips the two header bytes (command and length) and copies the eight data bytes of the
    // answer.
    std::copy_n(check.frame.begin() + 2, data.size(), data.begin());
    result.identity = GatewayIdentity::fromDeviceData(data);
    const GatewayIdentity& id = result.identity;
    if (id.limitedTo48Commands() && project.subnet(0).commandCount > 48) {
        fail(op, texts::Extra48Commands);
        return result;
    }
    // Type deviceKind + 1 fits; with legacyFlag244 type 5 also fits.
    const bool typeFits = id.deviceType - 1 == project.deviceKind || (project.flags.legacyFlag244 && id.deviceType == 5);
    if (!typeFits) {
        fail(op, texts::DeviceTypeMismatch);
        return result;
    }
    if (id.scramblesDownload()) {
        // Declining is no failure: the outcome becomes Declined and no message is reported.
        if (op.ask({texts::ConfigurationStateQuestion, {}}, Buttons::YesNo) != Answer::Yes) {
            result.outcome = IdentifyOutcome::Declined;
            return result;
        }
        std::uint8_t errorCode = 0;
        const FailureCause switched = switchToConfigurationState(link, errorCode);
        if (switched != FailureCause::None) {
            fail(op, texts::ConfigurationStateFailed, switched, errorCode);
            return result;
        }
    }
    result.outcome = IdentifyOutcome::Identified;
    return result;
}

std::optional<GatewayIdentity> identifyForUpload(ByteLink& link, Operator& op, const Project& project) {
    ReceiveBuffer answer;
    const bool sent = sendRequest(link, deviceTypeRequest(), false);
    const WaitOutcome waited = sent ? waitForReadAnswer(link, answer) : WaitOutcome::LinkLost;
    // Only Nothing and LinkLost end here; a Partial answer still goes through validation.
    if (waited == WaitOutcome::Nothing || waited == WaitOutcome::LinkLost) {
        fail(op, texts::ReadDeviceTypeTimeout, failureCause(waited, AnswerVerdict::Missing));
        return std::nullopt;
    }
    UploadStore unused;
    UploadAnswerContext context;
    context.legacyFlag244 = project.flags.legacyFlag244;
    AnswerCheck check;
    // The upload store is filled only as a side effect and is dropped; only the validated command
    // and device data are used.
    const ValidatedAnswer valid = validateUploadAnswerTo(command::ReadDeviceType, answer.bytes(), context, unused, check);
    if (valid.command != command::ReadDeviceType) {
        fail(op, texts::UploadFailedCheckPort, failureCause(waited, check.verdict), check.errorCode);
        return std::nullopt;
    }
    const GatewayIdentity id = GatewayIdentity::fromDeviceData(valid.deviceData);
    // With legacyFlag244 only type 5 fits here; without it the type must be deviceKind + 1.
    const bool typeFits = project.flags.legacyFlag244 ? id.deviceType == 5 : id.deviceType - 1 == project.deviceKind;
    if (!typeFits) {
        fail(op, texts::DeviceTypeMismatch);
        return std::nullopt;
    }
    return id;
}

bool returnToCommunication(ByteLink& link, Operator& op, const GatewayIdentity& identity) {
    // Skipping or declining counts as success; false comes only when the request cannot be sent,
    // and the acknowledgement's outcome is ignored.
    if (!identity.offersReturnToCommunication()) return true;
    if (op.ask({texts::StartCommunicationQuestion, {}}, Buttons::YesNo) != Answer::Yes) return true;
    const Bytes request =
        makeFrame(command::SetOperatingState, {static_cast<std::uint8_t>(OperatingState::Communication)});
    if (!sendRequest(link, request, identity.scramblesDownload())) return false;
    // Nothing depends on the answer, but a gateway that acknowledges the switch
    // must not have its acknowledgement taken for the answer to the next request
    // on this port (an upload right after the download): it is awaited, within
    // the switch's bound, and dropped.
    ReceiveBuffer acknowledgement(kStateSwitchBufferSize);
    waitForStateSwitch(link, acknowledgement);
    return true;
}

}  // namespace korvex::serial

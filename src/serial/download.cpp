/*
 * Runs a download: it checks the project, identifies the gateway, plans the frames, sends them one
 * at a time with each answer checked, and finally returns the gateway to communication.
 * DownloadRun holds the link, the operator and the identity for the frame loop. Its write method
 * picks the wait rule and the failure text from the frame's role, and a failure either stops the
 * run or lets it go on with a message only. Progress lines are ticked as frames finish. The status
 * line appears before the first gateway-wide setting frame, or after the last frame when there is
 * none.
 */
#include "serial/download.h"

#include <algorithm>
#include <string>

#include "mapping/auto_mapping.h"
#include "model/operator.h"
#include "model/texts.h"
#include "serial/answer_validation.h"
#include "serial/download_checks.h"
#include "serial/download_frames.h"
#include "serial/exchange.h"
#include "serial/gateway_protocol.h"

namespace korvex::serial {

namespace {

// Done moves to the next frame. FailedGoOn continues, but the download is no longer fully
// acknowledged. Stop makes runDownload return at once.
enum class StepEnd { Done, FailedGoOn, Stop };

// One download in progress: the link, the user, what the gateway is.
class DownloadRun {
public:
    DownloadRun(ByteLink& link, Operator& op, const Project& project, const GatewayIdentity& identity)
        : link_(link), op_(op), project_(project), identity_(identity),
          lines_(downloadProgressLines(identity.deviceType)) {}

    StepEnd write(const PlannedFrame& frame);
    void tick(int line) { reportStep(op_, lines_, line); }
    void showStatus() { op_.stepDone({progress_line::Status, {texts::DownloadSuccessful, {}}}); }

private:
    // Kind 2 plans kSubnetCount subnets, each with its own progress line; every other kind plans
    // only subnet 0.
    bool isFourSubnet() const { return project_.deviceKind == 2; }
    // The progress line a frame's step is shown on (the status line for the
    // gateway-wide settings, which have none).
    int lineOf(const PlannedFrame& frame) const;
    // Ends the run: marks the frame's step failed and shows the message.
    StepEnd stop(const PlannedFrame& frame, const Message& failure) {
        reportFailure(op_, lines_, lineOf(frame), failure);
        return StepEnd::Stop;
    }
    // The step failed but the download goes on: the message only.
    StepEnd goOn(const Message& failure) {
        op_.showMessage(failure);
        return StepEnd::FailedGoOn;
    }
    // Sends the frame and checks that its answer is the acknowledgement
    // `code 00 code`; the cause when not.
    FailureCause exchange(const PlannedFrame& frame, ReceiveBuffer& answer, WaitOutcome (*rule)(ByteLink&, ReceiveBuffer&),
                          AnswerCheck& check, WaitOutcome& waited);
    StepEnd acknowledged(const PlannedFrame& frame);
    Message acknowledgementFailure(const PlannedFrame& frame, const AnswerCheck& answer) const;

    ByteLink& link_;
    Operator& op_;
    const Project& project_;
    const GatewayIdentity& identity_;
    std::vector<StepReport> lines_;
};

int DownloadRun::lineOf(const PlannedFrame& frame) const {
    switch (frame.role) {
        case FrameRole::FieldbusParameters:
            return progress_line::Step1;
        case FrameRole::SubnetParameters:
            return isFourSubnet() ? progress_line::subnet(frame.subnet) : progress_line::Step2;
        case FrameRole::ClearCommands:
        case FrameRole::AddCommand:
            return isFourSubnet() ? progress_line::subnet(frame.subnet) : progress_line::Step3;
        default:
            return progress_line::Status;
    }
}

// The message of a written configuration frame that was not acknowledged.
Message DownloadRun::acknowledgementFailure(const PlannedFrame& frame, const AnswerCheck& answer) const {
    // Subnets are shown counted from 1, so subnet index 0 appears as 1.
    const std::string subnet = std::to_string(frame.subnet + 1);
    switch (frame.role) {
        case FrameRole::FieldbusParameters:
            return {texts::FieldbusDownloadFailed, {}};
        case FrameRole::SubnetParameters:
            return isFourSubnet() ? Message{texts::SubnetParametersFailedOfSubnet, {subnet}}
                                  : Message{texts::SubnetParametersFailed, {}};
        case FrameRole::ClearCommands:
            return isFourSubnet() ? Message{texts::ClearSubnetFailed, {subnet}} : Message{texts::ClearCommandsFailed, {}};
        default: {
            // frame.command is the command's index within its subnet, shown as stored, counting
            // from 0.
            const std::string index = std::to_string(frame.command);
            if (isFourSubnet()) return {texts::SubnetCommandFailed, {subnet, index}};
            // The gateway refuses commands for a second slave with error code 03.
            if (answer.verdict == AnswerVerdict::Refused && answer.errorCode == 0x03) return {texts::OneSlaveOnly, {}};
            return {texts::CommandFailed, {index}};
        }
    }
}

FailureCause DownloadRun::exchange(const PlannedFrame& frame, ReceiveBuffer& answer,
                                   WaitOutcome (*rule)(ByteLink&, ReceiveBuffer&), AnswerCheck& check,
                                   WaitOutcome& waited) {
    // The link counts as lost until a request is actually sent, so a failed send skips the wait.
    const bool scramble = identity_.scramblesDownload();
    waited = WaitOutcome::LinkLost;
    // On a scrambling firmware, only the requests that requestIsScrambled selects are scrambled.
    if (sendRequest(link_, frame.bytes, scramble && requestIsScrambled(frame.bytes[0], frame.bytes[1])))
        waited = rule(link_, answer);
    // Expected length 0: an acknowledgement is code 00 code, with no data bytes. An empty buffer
    // leaves the verdict Missing.
    check = checkAnswer(answer.bytes(), {frame.bytes[0], scramble, 0, true});
    if (waited == WaitOutcome::LinkLost) return FailureCause::LinkLost;
    return failureCause(waited, check.verdict);
}

StepEnd DownloadRun::acknowledged(const PlannedFrame& frame) {
    ReceiveBuffer answer;
    AnswerCheck check;
    WaitOutcome waited{};
    // All configuration frames wait with waitForAcknowledgement into a default-sized buffer.
    const FailureCause cause = exchange(frame, answer, waitForAcknowledgement, check, waited);
    if (cause == FailureCause::None) return StepEnd::Done;
    const Message failure = withCause(acknowledgementFailure(frame, check), cause, check.errorCode);
    // Only a refused clear of a single-subnet gateway lets the download go on.
    if (frame.role == FrameRole::ClearCommands && !isFourSubnet() && cause != FailureCause::LinkLost)
        return goOn(failure);
    return stop(frame, failure);
}

StepEnd DownloadRun::write(const PlannedFrame& frame) {
    AnswerCheck check;
    WaitOutcome waited{};
    switch (frame.role) {
        case FrameRole::FieldbusParameters:
        case FrameRole::SubnetParameters:
        case FrameRole::ClearCommands:
        case FrameRole::AddCommand:
            return acknowledged(frame);
        case FrameRole::TimeoutHandling: {
            // The timeout-handling answer gets its own buffer size and the short-answer wait.
            ReceiveBuffer answer(kTimeoutHandlingBufferSize);
            const FailureCause cause = exchange(frame, answer, waitForShortAnswer, check, waited);
            if (cause == FailureCause::None) return StepEnd::Done;
            // No answer at all, or a lost link, gives the timeout text; a damaged or refused
            // answer gives the general failure text.
            const bool nothing = waited == WaitOutcome::Nothing || waited == WaitOutcome::LinkLost;
            return stop(frame, withCause({nothing ? texts::TimeoutHandlingTimeout : texts::TimeoutHandlingFailed, {}},
                                         cause, check.errorCode));
        }
        case FrameRole::CharIntervals: {
            ReceiveBuffer answer;
            const FailureCause cause = exchange(frame, answer, waitForIntervalAcknowledgement, check, waited);
            if (cause == FailureCause::None) return StepEnd::Done;
            const Message failure = withCause({texts::CharIntervalsWriteFailed, {}}, cause, check.errorCode);
            // A failed interval write only shows a message while the link is still open; a closed
            // link ends the run.
            return link_.isOpen() ? goOn(failure) : stop(frame, failure);
        }
        case FrameRole::ProfibusAddress:
        case FrameRole::ConfigurationModes: {
            ReceiveBuffer answer(kSettingsBufferSize);
            // Both gateway settings use the settings wait with its flag set. A captureless lambda
            // converts to the function pointer that exchange takes.
            const FailureCause cause =
                exchange(frame, answer, [](ByteLink& l, ReceiveBuffer& b) { return waitForSettingAnswer(l, b, true); },
                         check, waited);
            if (cause == FailureCause::None) return StepEnd::Done;
            const Text& text = frame.role == FrameRole::ProfibusAddress ? texts::ProfibusAddressFailed
                                                                        : texts::ConfigurationModesFailed;
            return stop(frame, withCause({text, {}}, cause, check.errorCode));
        }
    }
    // Reached only for a role outside the cases above.
    return StepEnd::Stop;
}

bool isGatewaySetting(FrameRole role) {
    return role == FrameRole::CharIntervals || role == FrameRole::ProfibusAddress ||
           role == FrameRole::ConfigurationModes;
}

// Whether the frame is the last one of its subnet (parameters, clear, commands).
bool endsSubnet(const std::vector<PlannedFrame>& plan, std::size_t i) {
    // For example, in a plan of parameters(0), clear(0), add(0,0), add(0,1), parameters(1), only
    // add(0,1) ends subnet 0. A non-master subnet has only its parameters frame, which therefore
    // ends it.
    const PlannedFrame& f = plan[i];
    if (f.role != FrameRole::SubnetParameters && f.role != FrameRole::ClearCommands && f.role != FrameRole::AddCommand)
        return false;
    if (i + 1 == plan.size()) return true;
    const PlannedFrame& next = plan[i + 1];
    const bool sameList = (next.role == FrameRole::ClearCommands || next.role == FrameRole::AddCommand) &&
                          next.subnet == f.subnet;
    return !sameList;
}

}  // namespace

DownloadResult runDownload(ByteLink& link, Operator& op, Project& project, const MappingState& mapping,
                           const PlcBlocks* plc) {
    DownloadResult result;
    if (!checkBeforeSending(project, mapping, plc, op)) {
        result.outcome = TransferOutcome::Stopped;
        return result;
    }
    // Rewrites the byte count texts of subnet 0's commands in the project itself, before anything
    // is sent.
    if (totalsFromCommands(project)) refreshByteCounts(project.subnet(0));
    const FieldbusTotals totals = fieldbusTotals(project, plc);

    const DownloadIdentification identified = identifyForDownload(link, op, project);
    if (identified.outcome == IdentifyOutcome::Declined) {
        result.outcome = TransferOutcome::Canceled;
        return result;
    }
    if (identified.outcome == IdentifyOutcome::Failed) return result;
    const GatewayIdentity& identity = identified.identity;
    result.identity = identity;

    // A small-firmware gateway is refused before any frame is sent when the totals exceed its
    // limit.
    if (identity.limitsDataTo224Bytes() && exceedsSmallFirmwareLimit(project, totals)) {
        reportFailure(op, {}, progress_line::Status, {texts::FirmwareByteLimit, {}});
        return result;
    }

    DownloadRun run(link, op, project, identity);
    const std::vector<PlannedFrame> plan = planDownloadFrames(project, identity, plc);
    bool everything = true;
    bool statusShown = false;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlannedFrame& frame = plan[i];
        if (!statusShown && isGatewaySetting(frame.role)) {
            run.showStatus();
            statusShown = true;
        }
        const StepEnd end = run.write(frame);
        // A stop leaves result.outcome as it was, so the caller does not see Completed.
        if (end == StepEnd::Stop) return result;
        if (end == StepEnd::FailedGoOn) everything = false;
        if (frame.role == FrameRole::FieldbusParameters) run.tick(progress_line::Step1);
        // On kind 2 there is no Step2 tick; each subnet's own line is ticked below instead.
        if (frame.role == FrameRole::SubnetParameters && project.deviceKind != 2) run.tick(progress_line::Step2);
        if (endsSubnet(plan, i))
            run.tick(project.deviceKind == 2 ? progress_line::subnet(frame.subnet) : progress_line::Step3);
    }
    // When the plan has no gateway setting frame, the status line is shown after the last frame.
    if (!statusShown) run.showStatus();

    // All frames are written; failing to return to communication is reported as a lost link.
    if (!returnToCommunication(link, op, identity)) {
        reportFailure(op, {}, progress_line::Status,
                      withCause({texts::DownloadFailedCheckPort, {}}, FailureCause::LinkLost));
        return result;
    }
    result.outcome = TransferOutcome::Completed;
    // False when a step failed but the download went on, as after a refused clear or a failed char
    // interval write.
    result.everythingAcknowledged = everything;
    return result;
}

}  // namespace korvex::serial

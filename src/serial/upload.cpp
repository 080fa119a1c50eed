/*
 * Reads a gateway's configuration over a serial link into a Project. runUpload identifies the
 * gateway, then drives an UploadRun in a fixed order. First it reads the fieldbus parameters, then
 * each subnet's parameters and command lists, which the answer validator puts into an UploadStore.
 * The project is reset, timeout handling, configuration data and Profibus settings are read
 * straight into it, the store is converted, and character intervals are read last. Each read sends
 * a frame, waits by a rule suited to its command and checks the answer; a failure marks its
 * progress line and stops the upload.
 */
#include "serial/upload.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "model/operator.h"
#include "model/texts.h"
#include "serial/answer_validation.h"
#include "serial/exchange.h"
#include "serial/gateway_protocol.h"
#include "serial/upload_conversion.h"

namespace korvex::serial {

namespace {

using WaitRule = WaitOutcome (*)(ByteLink&, ReceiveBuffer&);

// No answer at all, or the link lost, as against an answer that came but was refused; callers use
// it to choose the timeout message.
bool silent(WaitOutcome w) { return w == WaitOutcome::Nothing || w == WaitOutcome::LinkLost; }

// Fits waitForSettingAnswer to the WaitRule signature, with its flag false.
WaitOutcome settingRule(ByteLink& link, ReceiveBuffer& answer) { return waitForSettingAnswer(link, answer, false); }

// One upload in progress: the link, the user, what the gateway is, what was read.
class UploadRun {
public:
    UploadRun(ByteLink& link, Operator& op, Project& project, const GatewayIdentity& identity)
        : link_(link), op_(op), project_(project), identity_(identity),
          lines_(uploadProgressLines(identity.deviceType)), kind_(project.deviceKind) {
        context_.scrambled = identity.scramblesUpload();
        // Kinds 3, 5 and 6, or legacyFlag233b, make the validator expect the long subnet form; the
        // long Profibus form has the same rule without kind 5.
        context_.longSubnetForm = kind_ == 3 || kind_ == 5 || kind_ == 6 || project.flags.legacyFlag233b;
        context_.longProfibusForm = kind_ == 3 || kind_ == 6 || project.flags.legacyFlag233b;
        context_.legacyFlag244 = project.flags.legacyFlag244;
    }

    bool readFieldbus();
    bool readSubnet(int subnet);
    bool readTimeoutHandling();
    bool readConfigurationData();
    bool readProfibusSettings();
    bool readCharIntervals();
    const UploadStore& store() const { return store_; }
    void tick(int line) { reportStep(op_, lines_, line); }

private:
    // How the last exchange went: its wait and the check of its answer.
    struct Exchanged {
        WaitOutcome waited = WaitOutcome::Nothing;
        AnswerCheck check;
        bool nothing() const { return silent(waited); }
        FailureCause cause() const { return failureCause(waited, check.verdict); }
    };

    bool fourSubnets() const { return kind_ == 2; }
    int subnetLine(int s, int singleLine) const { return fourSubnets() ? progress_line::subnet(s) : singleLine; }
    // Ends the upload: marks the step on `line` failed and shows the message
    // with the cause of `how`.
    bool fail(int line, const Exchanged& how, const Text& text, std::vector<std::string> args = {}) {
        // Always false, so callers can write return fail(...).
        reportFailure(op_, lines_, line, withCause({text, std::move(args)}, how.cause(), how.check.errorCode));
        return false;
    }
    // Sends a request (scrambled when the firmware and the catalogue say so) and
    // waits for its answer by `rule`.
    WaitOutcome send(std::uint8_t cmd, std::initializer_list<std::uint8_t> data, ReceiveBuffer& answer, WaitRule rule) {
        Bytes request = makeFrame(cmd, data);
        // Scrambled only when the gateway scrambles uploads and requestIsScrambled accepts the
        // frame's first two bytes.
        const bool scramble = context_.scrambled && requestIsScrambled(request[0], request[1]);
        // A failed send counts as LinkLost, which silent() treats as no answer.
        if (!sendRequest(link_, std::move(request), scramble)) return WaitOutcome::LinkLost;
        return rule(link_, answer);
    }
    // A read whose answer goes into the store (22, 31, 04, 15, 16).
    Exchanged readIntoStore(std::uint8_t cmd, std::initializer_list<std::uint8_t> data, ReceiveBuffer& answer,
                            WaitRule rule) {
        Exchanged e;
        e.waited = send(cmd, data, answer, rule);
        // The validator runs even after a silent wait, on whatever bytes arrived, and fills both
        // store_ and e.check.
        validateUploadAnswerTo(cmd, answer.bytes(), context_, store_, e.check);
        return e;
    }
    // A read the upload takes itself (33, 35, 37, 3B, 06): checked, then the data
    // unscrambled when `unscrambled`.
    Exchanged read(std::uint8_t cmd, ReceiveBuffer& answer, WaitRule rule, bool unscrambled) {
        Exchanged e;
        e.waited = send(cmd, {}, answer, rule);
        // The data is unscrambled only when the caller asks and context_.scrambled is set.
        e.check = checkAnswer(answer.bytes(), {cmd, unscrambled && context_.scrambled, -1, true});
        return e;
    }
    bool readCommandList(int subnet);

    ByteLink& link_;
    Operator& op_;
    Project& project_;
    const GatewayIdentity& identity_;
    std::vector<StepReport> lines_;
    const int kind_;
    UploadAnswerContext context_;
    UploadStore store_;
};

bool UploadRun::readFieldbus() {
    const int type = identity_.deviceType;
    // Only device types 1, 2, 4 and 7 are read: type 1 reads DeviceNet, the others Profibus. Other
    // types go on without ticking Step1.
    if (type != 1 && type != 2 && type != 4 && type != 7) return true;
    const std::uint8_t cmd = type == 1 ? command::ReadDeviceNetParameters : command::ReadProfibusParameters;
    ReceiveBuffer answer;
    const Exchanged e = readIntoStore(cmd, {}, answer, waitForReadAnswer);
    if (e.nothing()) return fail(progress_line::Step1, e, texts::ReadFieldbusTimeout);
    if (!e.check.accepted()) return fail(progress_line::Step1, e, texts::ReadFieldbusFailed);
    tick(progress_line::Step1);
    return true;
}

bool UploadRun::readSubnet(int s) {
    const std::uint8_t subnet = static_cast<std::uint8_t>(s);
    const std::string number = std::to_string(s + 1);
    const int line = subnetLine(s, progress_line::Step2);
    // Tells the validator which subnet's records this answer fills.
    context_.subnet = s;
    ReceiveBuffer answer;
    const Exchanged e = readIntoStore(command::ReadSubnetParameters, {subnet}, answer, waitForReadAnswer);
    if (e.nothing()) return fail(line, e, texts::ReadSubnetTimeout);
    if (!e.check.accepted())
        return fourSubnets() ? fail(line, e, texts::ReadSubnetFailedOfSubnet, {number})
                             : fail(line, e, texts::ReadSubnetFailed);
    // With four subnets the parameters get no tick of their own; the subnet's line is ticked once
    // its command list is in.
    if (!fourSubnets()) tick(progress_line::Step2);

    // The command list is read only when the subnet's first record byte is zero; otherwise the
    // line is ticked without it.
    if (store_.subnetRecords[subnet][0] == 0 && !readCommandList(s)) return false;
    tick(subnetLine(s, progress_line::Step3));
    return true;
}

bool UploadRun::readCommandList(int s) {
    const std::uint8_t subnet = static_cast<std::uint8_t>(s);
    const std::string number = std::to_string(s + 1);
    const int line = subnetLine(s, progress_line::Step3);
    ReceiveBuffer answer;
    const Exchanged counted = readIntoStore(command::ReadCommandCount, {subnet}, answer, waitForReadAnswer);
    if (counted.nothing()) return fail(line, counted, texts::ReadCommandCountTimeout);
    if (!counted.check.accepted())
        return fourSubnets() ? fail(line, counted, texts::ReadCommandCountFailedOfSubnet, {number})
                             : fail(line, counted, texts::ReadCommandCountFailed);

    // The validator bounded the count by the command table.
    const int count = store_.commandCounts[subnet];
    const int size = commandBatchSize(kind_);
    // Rounds up: a count of 10 with batch size 4 gives 3 batches (0-3, 4-7, 8-9); a count of 0
    // reads none.
    const int batches = count == 0 ? 0 : (count - 1) / size + 1;
    for (int b = 0; b < batches; ++b) {
        ReceiveBuffer batch(kCommandBatchBufferSize);
        const std::uint8_t index = static_cast<std::uint8_t>(b);
        Exchanged e = readIntoStore(command::ReadCommandBatch, {subnet, index}, batch, waitForCommandBatch);
        if (e.nothing()) return fail(line, e, texts::ReadCommandListTimeout);
        // Every command of the batch must have come.
        bool whole = e.check.accepted();
        // Checks the store's received bits for this batch's commands, from b*size up to the count:
        // batch 2 above checks 8 and 9.
        for (int k = b * size; whole && k < std::min(count, (b + 1) * size); ++k)
            whole = store_.commandReceived[subnet].test(static_cast<size_t>(k));
        if (!whole) {
            // An accepted answer that left gaps is marked Damaged, so the cause in the message
            // says so.
            if (e.check.accepted()) e.check.verdict = AnswerVerdict::Damaged;
            const std::string batchText = std::to_string(b);
            return fourSubnets() ? fail(line, e, texts::ReadCommandListFailedOfSubnet, {number, batchText})
                                 : fail(line, e, texts::ReadCommandListFailed, {batchText});
        }
    }
    return true;
}

bool UploadRun::readTimeoutHandling() {
    if (!identity_.hasTimeoutHandling(project_.flags)) return true;
    const bool legacy = project_.flags.legacyFlag244;
    ReceiveBuffer answer;
    // With legacyFlag244 the value byte is taken as it came.
    const Exchanged e = read(command::ReadTimeoutHandling, answer, waitForShortAnswer, !legacy);
    if (e.nothing()) return fail(progress_line::Status, e, texts::TimeoutHandlingTimeout);
    if (!e.check.accepted()) return fail(progress_line::Status, e, texts::TimeoutHandlingFailed);
    // Under legacyFlag244 this byte sets the input fault reset. Otherwise it sets the timeout
    // action, and a nonzero value is also the retransmission count: 3 gives ClearData with "3".
    const std::uint8_t x = e.check.at(2);
    SubnetConfig& first = project_.subnet(0);
    if (legacy) {
        first.inputFaultReset = x != 0 ? texts::Enable.str() : texts::Disable.str();
        return true;
    }
    first.timeoutAction = x != 0 ? texts::ClearData.str() : texts::HoldData.str();
    // A zero byte leaves retransmissionTimes as it was.
    if (x != 0) first.retransmissionTimes = std::to_string(x);
    return true;
}

bool UploadRun::readConfigurationData() {
    const VariantFlags& f = project_.flags;
    // Read only for the 233a or 246 variants with firmware above 29.
    if (!((f.legacyFlag233a || f.legacyFlag246) && identity_.firmwareVersion > 29)) return true;
    ReceiveBuffer answer;
    Exchanged e = read(command::ReadProfibusConfigData, answer, waitForConfigurationData, true);
    // At most eight configuration bytes follow the count.
    if (e.check.accepted() && e.check.at(2) > 8) e.check.verdict = AnswerVerdict::Damaged;
    if (!e.check.accepted()) return fail(progress_line::Status, e, texts::ReadConfigDataFailed);
    const std::size_t count = e.check.at(2);
    FieldbusSettings& fb = project_.fieldbus;
    // A count of zero selects the bytes-selection mode and leaves the data empty.
    fb.profibusConfigMode = count != 0 ? texts::InputConfigurationData.str() : texts::UseBytesSelection.str();
    fb.profibusConfigData.clear();
    for (std::size_t i = 0; i < count; ++i) {
        char pair[4];
        // Each byte becomes two lowercase hex digits and a blank, so 0x12 0xAB gives "12 ab " with
        // a trailing blank; pair holds those three characters and the terminator.
        std::snprintf(pair, sizeof pair, "%02x ", e.check.at(3 + i));
        fb.profibusConfigData += pair;
    }
    return true;
}

bool UploadRun::readProfibusSettings() {
    if (!identity_.readsProfibusSettings()) return true;
    ReceiveBuffer address(kSettingsBufferSize);
    const Exchanged a = read(command::ReadProfibusAddress, address, settingRule, true);
    // Both reads must be accepted before anything is stored, so a failure of either leaves the
    // fieldbus settings unchanged.
    if (!a.check.accepted()) return fail(progress_line::Status, a, texts::UploadFailedCheckPort);
    ReceiveBuffer modes(kSettingsBufferSize);
    const Exchanged m = read(command::ReadConfigurationModes, modes, settingRule, true);
    if (!m.check.accepted()) return fail(progress_line::Status, m, texts::UploadFailedCheckPort);
    FieldbusSettings& fb = project_.fieldbus;
    fb.profibusAddress = std::to_string(a.check.at(2));
    fb.configurationMode = m.check.at(2) != 0 ? texts::ViaKorvex.str() : texts::ViaProfibusMasterSoftware.str();
    fb.compatibilityMode = m.check.at(3) != 0 ? texts::Enable.str() : texts::Disable.str();
    return true;
}

bool UploadRun::readCharIntervals() {
    if (!identity_.hasCharIntervals(project_.flags)) return true;
    ReceiveBuffer answer;
    const Exchanged e = read(command::ReadCharIntervals, answer, waitForCharIntervals, true);
    if (!e.check.accepted()) {
        // Read last, after the project was converted: the upload has completed.
        op_.showMessage(withCause({texts::CharIntervalsReadFailed, {}}, e.cause(), e.check.errorCode));
        return false;
    }
    SubnetConfig& first = project_.subnet(0);
    // Each interval is a big-endian 16-bit value: bytes 0x01 0x2C give 300.
    first.charIntervalSend = std::to_string(e.check.at(2) * 256 + e.check.at(3));
    first.charIntervalReceive = std::to_string(e.check.at(4) * 256 + e.check.at(5));
    return true;
}

}  // namespace

UploadResult runUpload(ByteLink& link, Operator& op, Project& project, const PlcBlocks* plc) {
    UploadResult result;
    const auto identity = identifyForUpload(link, op, project);
    // Without an identity nothing was read and the project is untouched; the default result is
    // returned.
    if (!identity) return result;
    result.identity = identity;

    UploadRun run(link, op, project, *identity);
    if (!run.readFieldbus()) return result;
    // kSubnetCount subnets only for kind 2, matching fourSubnets(); every other kind reads subnet
    // 0.
    const int subnets = project.deviceKind == 2 ? kSubnetCount : 1;
    for (int s = 0; s < subnets; ++s) {
        if (!run.readSubnet(s)) return result;
    }

    // From here on the project holds what the gateway holds.
    resetForUpload(project);
    result.projectReplaced = true;
    // A failure here returns with projectReplaced already true, because the project was reset.
    if (!run.readTimeoutHandling() || !run.readConfigurationData() || !run.readProfibusSettings()) return result;
    convertUploadStore(run.store(), *identity, project, plc);
    op.stepDone({progress_line::Status, {texts::UploadSuccessful, {}}});
    // Completed is set even when the character intervals fail; everythingRead tells the two cases
    // apart.
    result.everythingRead = run.readCharIntervals();
    result.outcome = TransferOutcome::Completed;
    return result;
}

}  // namespace korvex::serial

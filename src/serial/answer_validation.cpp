/*
 * Checks gateway answers against the request they answer and turns them into results. checkAnswer
 * tests the command byte, then the length byte, then the checksum on the bytes as received, and
 * only then unscrambles. The download and upload validators pick an expectation from the answer's
 * first byte; error answers are matched by clearing ErrorBit to find the request they answer. On
 * the upload path, validateUploadAnswer hands off to validateUploadAnswerTo, which runs
 * checkAnswer and then copies accepted data into the UploadStore through storeUploadAnswer.
 * Content that passed the frame checks but does not fit the store turns the verdict to Damaged.
 */
#include "serial/answer_validation.h"

#include <algorithm>

#include "serial/gateway_frame.h"
#include "serial/gateway_protocol.h"

namespace korvex::serial {

namespace {

// Setting ErrorBit turns a request code into the code of its error answer; checkAnswer compares
// the received byte against it.
constexpr std::uint8_t errorFormOf(std::uint8_t cmd) { return static_cast<std::uint8_t>(cmd | command::ErrorBit); }

// Only these codes are taken as download error answers; any other unknown first byte yields an
// empty ValidatedAnswer.
bool isDownloadError(std::uint8_t c) { return c == 0x81 || c == 0x83 || c == 0x90 || c == 0xA1 || c == 0xB0; }
bool isUploadError(std::uint8_t c) { return c == 0x81 || c == 0x95; }

// A negative asked value accepts any subnet; otherwise the answer must name exactly that subnet.
// Either way the subnet must index within the kSubnetCount tables.
bool subnetAllowed(std::uint8_t subnet, int asked) {
    return subnet < kSubnetCount && (asked < 0 || subnet == asked);
}

// Carries the error form of the command byte and both data bytes of the error answer.
ValidatedAnswer refusal(const AnswerCheck& check) {
    ValidatedAnswer a;
    a.command = check.frame[0];
    a.errorCode = {check.frame[2], check.frame[3]};
    return a;
}

// Stores the data of an accepted upload answer; false when its content does not
// fit (another subnet than asked, an index past the tables).
bool storeUploadAnswer(const AnswerCheck& check, const UploadAnswerContext& context, UploadStore& store) {
    const std::span<const std::uint8_t> b = check.frame;
    // n is the length byte. It decides a subnet answer's record size and how many command records
    // a batch holds.
    const std::uint8_t n = b[1];
    switch (b[0]) {
        case command::ReadSubnetParameters: {
            if (!subnetAllowed(b[2], context.subnet)) return false;
            // A short-form record is zero-filled up to the full record size, so no bytes of an
            // earlier read remain in its tail.
            const std::size_t recordSize = n == kLongSubnetParametersLength ? kSubnetRecordSize : kShortSubnetRecordSize;
            auto& record = store.subnetRecords[b[2]];
            record.fill(0);
            std::copy_n(b.begin() + 3, recordSize, record.begin());
            store.subnetRead[b[2]] = true;
            return true;
        }
        case command::ReadCommandCount: {
            if (!subnetAllowed(b[2], context.subnet)) return false;
            // For example, b[3]=0x05 and b[4]=0x01 give 1*256+5 = 261. The count cannot be
            // negative, so only the upper limit is tested.
            const int count = b[4] * 256 + b[3];  // low byte first
            if (count > kMaxCommands) return false;
            store.commandCounts[b[2]] = count;
            return true;
        }
        case command::ReadCommandBatch: {
            if (!subnetAllowed(b[2], context.subnet)) return false;
            // Records start at b[3] after the subnet byte; a trailing partial record is dropped by
            // the integer division. For example, n = 1 + 2*kCommandRecordSize gives two records.
            const int records = (n - 1) / kCommandRecordSize;
            // Every record index must fit the table before anything is stored.
            for (int r = 0; r < records; ++r) {
                if (b[3 + static_cast<std::size_t>(r) * kCommandRecordSize] >= kMaxCommands) return false;
            }
            for (int r = 0; r < records; ++r) {
                const auto record = b.subspan(3 + static_cast<std::size_t>(r) * kCommandRecordSize, kCommandRecordSize);
                const std::uint8_t index = record[0];
                // Byte 0 of each record is its index, and the kCommandDataSize bytes after it are
                // the command's data.
                std::copy_n(record.begin() + 1, kCommandDataSize, store.commands[b[2]][index].begin());
                store.commandReceived[b[2]].set(index);
            }
            return true;
        }
        case command::ReadDeviceNetParameters:
            // The four data bytes from b[2] on are taken as they are.
            std::copy_n(b.begin() + 2, 4, store.fieldbus.begin());
            return true;
        case command::ReadProfibusParameters: {
            const bool threeBytes = n == kLongProfibusParametersLength;
            // In the short form the third byte is stored as zero; the fourth byte is zero in both
            // forms.
            store.fieldbus = {b[2], b[3], static_cast<std::uint8_t>(threeBytes ? b[4] : 0), 0};
            return true;
        }
        default:
            return true;  // the device type and the reads the upload takes itself
    }
}

}  // namespace

AnswerCheck checkAnswer(std::span<std::uint8_t> received, const AnswerExpectation& expected) {
    AnswerCheck check;
    // An empty receive keeps the default verdict, Missing.
    if (received.empty()) return check;
    const std::uint8_t cmd = received[0];
    // The error form counts only when it differs from the expected code, that is, when the request
    // itself did not already have ErrorBit set.
    const bool error = cmd == errorFormOf(expected.command) && cmd != expected.command;
    if (cmd != expected.command && !error) {
        check.verdict = AnswerVerdict::Damaged;
        return check;
    }
    // A frame cut off before its length byte stays Missing rather than Damaged; the same holds for
    // a frame shorter than its full length below.
    if (received.size() < 2) return check;
    const std::uint8_t n = received[1];
    // An error answer must have the fixed error length. Any other answer needs a length the
    // catalogue allows for its command, and exactly expected.length when that is set.
    const bool lengthOk = error ? n == kErrorAnswerLength
                                : answerLengthAllowed(cmd, n) && (expected.length < 0 || n == expected.length);
    if (!lengthOk) {
        check.verdict = AnswerVerdict::Damaged;
        return check;
    }
    // Bytes past the length given by the header are ignored; frame covers only this answer.
    const std::size_t total = frameLengthFromHeader(n);
    if (received.size() < total) return check;
    const std::span<std::uint8_t> frame = received.first(total);
    // The checksum of the bytes as they came, before unscrambling.
    if ((error || expected.checksumTested) && !hasValidChecksum(frame)) {
        check.verdict = AnswerVerdict::Damaged;
        return check;
    }
    if (expected.scrambled) scrambleFrame(frame);  // unscrambles (and rewrites the checksum)
    check.frame = frame;
    if (error) {
        check.verdict = AnswerVerdict::Refused;
        // Only the first data byte is kept here; refusal() reads both data bytes.
        check.errorCode = frame[2];
        return check;
    }
    check.verdict = AnswerVerdict::Accepted;
    return check;
}

// A lost link wins over any verdict, even Accepted.
FailureCause failureCause(WaitOutcome waited, AnswerVerdict verdict) {
    if (waited == WaitOutcome::LinkLost) return FailureCause::LinkLost;
    switch (verdict) {
        case AnswerVerdict::Accepted: return FailureCause::None;
        case AnswerVerdict::Refused: return FailureCause::Refused;
        case AnswerVerdict::Damaged: return FailureCause::Damaged;
        case AnswerVerdict::Missing: return FailureCause::NoAnswer;
    }
    // Reached only for a verdict value outside the enum's four.
    return FailureCause::NoAnswer;
}

ValidatedAnswer validateDownloadAnswer(std::span<std::uint8_t> answer, bool scrambled) {
    if (answer.empty()) return {};
    const std::uint8_t cmd = answer[0];
    ValidatedAnswer a;
    switch (cmd) {
        case command::ReadDeviceType: {
            // The device-type answer is checked with no scrambling, any catalogue length and its
            // checksum tested.
            const AnswerCheck check = checkAnswer(answer, {cmd, false, -1, true});
            if (!check.accepted()) return a;
            // d0 to d7 are the eight bytes after the command and length bytes.
            std::copy_n(check.frame.begin() + 2, 8, a.deviceData.begin());
            a.command = cmd;
            return a;
        }
        case command::WriteSubnetParameters:
        case command::AddCommand:
        case command::ClearSubnetCommands:
        case command::WriteDeviceNetParameters:
        case command::WriteProfibusParameters:
            if (checkAnswer(answer, {cmd, scrambled, -1, true}).accepted()) a.command = cmd;
            return a;
        default:
            if (!isDownloadError(cmd)) return a;
            const std::uint8_t request = static_cast<std::uint8_t>(cmd & ~command::ErrorBit);
            // The error answer to ReadDeviceType is checked unscrambled, like its accepted answer.
            // Any verdict other than Refused yields an empty result.
            const AnswerCheck check = checkAnswer(answer, {request, scrambled && request != command::ReadDeviceType, -1, true});
            return check.verdict == AnswerVerdict::Refused ? refusal(check) : a;
    }
}

AnswerExpectation uploadExpectation(std::uint8_t cmd, const UploadAnswerContext& context) {
    AnswerExpectation e;
    e.command = cmd;
    // The device-type answer is never unscrambled, matching the download.
    e.scrambled = context.scrambled && cmd != command::ReadDeviceType;
    if (cmd == command::ReadSubnetParameters)
        e.length = context.longSubnetForm ? kLongSubnetParametersLength : kShortSubnetParametersLength;
    if (cmd == command::ReadProfibusParameters) {
        // The 3-byte form is taken without its checksum (older gateways rely on
        // it); the short form only with it, and only in two bytes.
        e.checksumTested = !context.longProfibusForm;
        if (!context.longProfibusForm) e.length = 2;
    }
    return e;
}

ValidatedAnswer validateUploadAnswerTo(std::uint8_t cmd, std::span<std::uint8_t> answer,
                                       const UploadAnswerContext& context, UploadStore& store, AnswerCheck& check) {
    check = checkAnswer(answer, uploadExpectation(cmd, context));
    ValidatedAnswer a;
    // A refusal returns before anything is stored; the store only ever sees accepted answers.
    if (check.verdict == AnswerVerdict::Refused) return refusal(check);
    if (!check.accepted()) return a;
    if (cmd == command::ReadDeviceType) {
        std::copy_n(check.frame.begin() + 2, 8, a.deviceData.begin());
        // Device type 5 is turned into Damaged unless legacyFlag244 is set; the empty result then
        // has command 0.
        if (a.deviceData[0] == 5 && !context.legacyFlag244) {
            check.verdict = AnswerVerdict::Damaged;
            return {};
        }
    } else if (!storeUploadAnswer(check, context, store)) {
        check.verdict = AnswerVerdict::Damaged;
        return a;
    }
    a.command = cmd;
    return a;
}

ValidatedAnswer validateUploadAnswer(std::span<std::uint8_t> answer, const UploadAnswerContext& context,
                                     UploadStore& store) {
    if (answer.empty()) return {};
    const std::uint8_t cmd = answer[0];
    AnswerCheck check;
    switch (cmd) {
        case command::ReadDeviceType:
        case command::ReadSubnetParameters:
        case command::ReadCommandCount:
        case command::ReadCommandBatch:
        case command::ReadDeviceNetParameters:
        case command::ReadProfibusParameters:
            return validateUploadAnswerTo(cmd, answer, context, store, check);
        default: {
            if (!isUploadError(cmd)) return {};
            const std::uint8_t request = static_cast<std::uint8_t>(cmd & ~command::ErrorBit);
            // Clearing ErrorBit gives the request code, so the expectation for that request also
            // admits this error form, checked at the fixed error length.
            return validateUploadAnswerTo(request, answer, context, store, check);
        }
    }
}

}  // namespace korvex::serial

// Feeds arbitrary bytes to the download-side answer check, as a receive buffer
// holds them, and to the check of one answer against every request of the
// catalogue (each exchange's validator). First byte: bit 0 = the firmware
// scrambles; the rest: the answer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "serial/answer_validation.h"
#include "serial/exchange.h"
#include "serial/gateway_frame.h"
#include "serial/gateway_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvex::serial;
    if (size == 0) return 0;
    const bool scrambled = (data[0] & 1) != 0;
    for (std::size_t capacity : {kAnswerBufferSize, kCommandBatchBufferSize}) {
        ReceiveBuffer answer(capacity);
        answer.assign(std::span(data + 1, size - 1));
        const ValidatedAnswer valid = validateDownloadAnswer(answer.bytes(), scrambled);
        if (valid.command == 0) continue;
        // Whatever was accepted was received whole and is the command it says.
        if (answer.size() < 3 || valid.command != answer.at(0)) __builtin_trap();
        if (valid.command == 0x01 && (answer.size() < 11 || answer.at(1) != 8)) __builtin_trap();
        if ((valid.command & 0x80) && answer.size() < 5) __builtin_trap();
    }
    // Every answer kind, as the exchanges check it.
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    for (const AnswerForm& form : kAnswerForms) {
        for (int length : {-1, static_cast<int>(form.minLength), static_cast<int>(form.maxLength)}) {
            ReceiveBuffer answer(kCommandBatchBufferSize);
            answer.assign(input);
            const AnswerCheck check = checkAnswer(answer.bytes(), {form.command, scrambled, length, length != 0});
            const korvex::FailureCause cause = failureCause(WaitOutcome::Frame, check.verdict);
            if (check.accepted() != (cause == korvex::FailureCause::None)) __builtin_trap();
            if (check.verdict == AnswerVerdict::Accepted || check.verdict == AnswerVerdict::Refused) {
                // A frame the length byte announces, all of it received, of the
                // awaited command or its error form, with a length allowed for it.
                const std::size_t n = check.frame.size() < 2 ? 0 : check.frame[1];
                if (check.frame.size() < 3 || check.frame.size() != n + 3 || check.frame.size() > answer.size())
                    __builtin_trap();
                if (check.accepted() && (check.frame[0] != form.command || !answerLengthAllowed(form.command, check.frame[1])))
                    __builtin_trap();
                if (!check.accepted() && (check.frame[0] != (form.command | command::ErrorBit) || n != kErrorAnswerLength))
                    __builtin_trap();
            }
        }
    }
    return 0;
}

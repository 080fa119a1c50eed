// Feeds arbitrary bytes to the download-side answer check, as a receive buffer
// holds them, and to the check of one answer against every request of the
// catalogue (each exchange's validator). First byte: bit 0 = the firmware
// scrambles; the rest: the answer. The same bytes are also a Modbus slave's
// answer on the line, read by the Modbus master (bit 1 of the first byte: ASCII
// framing, bits 2 to 4: which request it answers) and checked whole.
#include <cstddef>
#include <cstdint>
#include <span>

#include <algorithm>
#include <deque>

#include "modbus/modbus_master.h"
#include "serial/answer_validation.h"
#include "serial/exchange.h"
#include "serial/gateway_frame.h"
#include "serial/gateway_protocol.h"

namespace {

// The fuzz input arriving on a line after the request, a byte per millisecond.
class FuzzLine : public korvex::serial::ByteLink {
public:
    explicit FuzzLine(std::span<const std::uint8_t> bytes) : pending_(bytes.begin(), bytes.end()) {}
    bool send(std::span<const std::uint8_t>) override {
        sent_ = true;
        return true;
    }
    std::size_t bytesWaiting() override { return received_.size(); }
    std::size_t read(std::span<std::uint8_t> out) override {
        const std::size_t n = std::min(out.size(), received_.size());
        std::copy_n(received_.begin(), n, out.begin());
        received_.erase(received_.begin(), received_.begin() + static_cast<long>(n));
        return n;
    }
    std::size_t waitForBytes(std::size_t count, int timeoutMs) override {
        for (int t = 0; t < timeoutMs && received_.size() < count; ++t) {
            ++now_;
            if (sent_ && !pending_.empty()) {
                received_.push_back(pending_.front());
                pending_.pop_front();
            }
        }
        return received_.size();
    }
    void purge() override { received_.clear(); }
    std::int64_t nowMs() override { return now_; }
    bool isOpen() const override { return true; }

private:
    std::deque<std::uint8_t> pending_;
    std::deque<std::uint8_t> received_;
    std::int64_t now_ = 0;
    bool sent_ = false;
};

void readModbusAnswer(std::uint8_t selector, std::span<const std::uint8_t> input) {
    using namespace korvex::modbus;
    static const Request kRequests[] = {
        {1, 1, 0, 19, {}}, {1, 2, 0, 9, {}},          {1, 3, 0, 2, {}},        {1, 4, 8, 1, {}},
        {1, 5, 3, 1, {0xFF, 0}}, {1, 6, 1, 1, {0, 3}}, {1, 15, 4, 10, {0xCD, 1}}, {1, 16, 1, 2, {0, 10, 1, 2}},
    };
    const Framing framing = (selector & 2) ? Framing::Ascii : Framing::Rtu;
    const Request& request = kRequests[(selector >> 2) & 7];
    const Answer whole = decodeAnswer(request, input, framing);
    if (whole.status == AnswerStatus::Ok && isBitFunction(request.function) && !isWriteFunction(request.function) &&
        whole.data.size() != (request.count + 7u) / 8u)
        __builtin_trap();
    FuzzLine line(input);
    Master master(line, {19200, 8, korvex::serial::Parity::None, 1}, framing, 50);
    const Exchange exchange = master.transact(request);
    // Bounded: the answer's own wire time past the time-out at most.
    if (line.nowMs() > 50 + 600) __builtin_trap();
    if (exchange.answer.status == AnswerStatus::Ok && request.function == 3 && exchange.answer.data.size() != 4)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvex::serial;
    if (size == 0) return 0;
    const bool scrambled = (data[0] & 1) != 0;
    readModbusAnswer(data[0], std::span(data + 1, size - 1));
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

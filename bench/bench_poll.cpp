// One pass over 100 read commands against an in-process device paced at 19200
// baud (8N1): the pass should take at most 1.1 x (the wire time of the requests
// and answers + the device's answer delays + the poll delays). The device sits
// on the scripted line's virtual clock, so the figure is the master's own
// overhead: waits it adds, silences it keeps longer than needed.
//
// Prints the pass time, the budget and their ratio; exits 1 above 1.1.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "modbus/subnet_run.h"
#include "modbus_device_model.h"

using namespace korvex;

int main() {
    constexpr int kCommands = 100;
    constexpr int kAnswerDelayMs = 5;
    constexpr int kPollDelayMs = 10;
    const serial::LineSettings line{19200, 8, serial::Parity::None, 1};

    modbus::SubnetPlan plan;
    plan.line = line;
    plan.responseTimeoutMs = 300;
    plan.pollDelayMs = kPollDelayMs;
    double budgetMicros = 0;
    const double charMicros = 10.0 * 1e6 / line.baudRate;
    for (int i = 0; i < kCommands; ++i) {
        modbus::PlannedCommand command;
        command.index = i + 1;
        const auto count = static_cast<std::uint16_t>(1 + i % 10);
        command.request = modbus::Request{1, static_cast<std::uint8_t>(i % 2 ? 3 : 4), static_cast<std::uint16_t>(i % 50),
                                          count, {}};
        plan.commands.push_back(command);
        const int requestChars = 8;
        const int answerChars = 5 + 2 * count;
        budgetMicros += (requestChars + answerChars) * charMicros + kAnswerDelayMs * 1000.0;
        if (i > 0) budgetMicros += kPollDelayMs * 1000.0;
    }

    testing::ScriptedLink link;
    testing::DeviceModel device;
    // The answer's last byte arrives after the request's wire time, the device's
    // delay and the answer's wire time (the line's clock counts whole milliseconds).
    link.responder = [&](const testing::ScriptedLink::Bytes& request) -> std::optional<testing::ScriptedLink::Reply> {
        auto answer = device.answerTo(request);
        if (!answer) return std::nullopt;
        const double micros = static_cast<double>(request.size() + answer->size()) * charMicros + kAnswerDelayMs * 1000.0;
        return testing::ScriptedLink::Reply{*answer, static_cast<int>(std::ceil(micros / 1000.0)), 0};
    };

    modbus::Master master(link, line, modbus::Framing::Rtu, plan.responseTimeoutMs);
    const std::int64_t start = link.nowMs();
    int ok = 0;
    const auto cpuStart = std::chrono::steady_clock::now();
    modbus::runSubnet(master, plan, modbus::OutputImage{}, {}, [&](const modbus::CommandResult& r) {
        ok += r.status == modbus::CommandStatus::Ok;
    });
    const auto cpu = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cpuStart).count();
    const double passMs = static_cast<double>(link.nowMs() - start);
    const double budgetMs = budgetMicros / 1000.0;
    const double ratio = passMs / budgetMs;
    std::printf("commands answered ok: %d of %d\n", ok, kCommands);
    std::printf("pass: %.1f ms on the line's clock, budget %.1f ms, ratio %.3f (goal <= 1.1)\n", passMs, budgetMs, ratio);
    std::printf("processor time for the pass: %.2f ms\n", cpu);
    return ok == kCommands && ratio <= 1.1 ? 0 : 1;
}

/*
 * Builds the step lines a transfer window shows for a device type, and reports progress and
 * failures against them through an Operator. reportStep and reportFailure look a line number up in
 * the list the caller built, so the same list that laid out the window must be passed to them.
 */
#include "serial/transfer_progress.h"

#include <algorithm>
#include <string>

#include "model/texts.h"

namespace korvex::serial {

namespace {

std::vector<StepReport> threeLines(const Text& first, const Text& second, const Text& third) {
    // Each line carries its text with no arguments and is numbered Step1 to Step3.
    return {{progress_line::Step1, {first, {}}},
            {progress_line::Step2, {second, {}}},
            {progress_line::Step3, {third, {}}}};
}

std::vector<StepReport> subnetLines(const Text& text) {
    std::vector<StepReport> lines;
    for (int k = 0; k < 4; ++k) lines.push_back({progress_line::subnet(k), {text, {std::to_string(k + 1)}}});
    return lines;
}

}  // namespace

std::vector<StepReport> downloadProgressLines(int deviceType) {
    switch (deviceType) {
        case 1:
            return threeLines(texts::DownloadStepDeviceNet, texts::DownloadStepModbusParameter,
                              texts::DownloadStepModbusCommand);
        case 2: case 6: case 7:
            return threeLines(texts::DownloadStepProfibus, texts::DownloadStepModbusParameter,
                              texts::DownloadStepModbusCommand);
        case 3:
            return subnetLines(texts::DownloadStepSubnetLine);
        case 4:
            return threeLines(texts::DownloadStepProfibus, texts::DownloadStepSubnetParameter,
                              texts::DownloadStepSubnetCommand);
        default:
            // With an empty list reportStep reports nothing and reportFailure falls back to the
            // status line.
            return {};
    }
}

std::vector<StepReport> uploadProgressLines(int deviceType) {
    switch (deviceType) {
        case 1:
            return threeLines(texts::UploadStepDeviceNet, texts::UploadStepModbusParameter,
                              texts::UploadStepModbusCommand);
        case 2: case 6: case 7:
            return threeLines(texts::UploadStepProfibus, texts::UploadStepModbusParameter,
                              texts::UploadStepModbusCommand);
        case 3:
            return subnetLines(texts::UploadStepSubnetLine);
        case 4:
            return threeLines(texts::UploadStepProfibus, texts::UploadStepSubnetParameter,
                              texts::UploadStepSubnetCommand);
        default:
            return {};
    }
}

void reportStep(Operator& op, const std::vector<StepReport>& lines, int line) {
    for (const auto& l : lines) {
        // Only the first entry with this number is reported; a number absent from the list is
        // ignored.
        if (l.line == line) {
            op.stepDone(l);
            return;
        }
    }
}

void reportFailure(Operator& op, const std::vector<StepReport>& lines, int line, const Message& failure) {
    const bool hasLine = std::any_of(lines.begin(), lines.end(), [line](const StepReport& l) { return l.line == line; });
    // The line is only checked for presence: the report carries the failure's message, not the
    // line's own text.
    op.stepFailed({hasLine ? line : progress_line::Status, failure});
    // The message is shown after the line has been marked failed.
    op.showMessage(failure);
}

}  // namespace korvex::serial

#include "editor/undo_history.h"

#include <utility>

namespace korvex {

std::string labelWithoutRange(std::string_view label) {
    while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
    // A trailing "(...)": the row's range or unit ("(1-247)", "(HEX)").
    const auto open = label.rfind('(');
    if (open != std::string_view::npos && open > 0 && label.back() == ')') label = label.substr(0, open);
    while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
    return std::string(label);
}

void UndoHistory::clear() {
    undo_.clear();
    redo_.clear();
    saved_ = 0;
}

void UndoHistory::record(std::string name, ItemPath itemBefore, ItemPath itemAfter, Project before,
                         std::any frameBefore, std::any frameAfter) {
    // The saved state lay among the steps that can no longer be done again.
    if (saved_ > static_cast<long long>(undo_.size())) saved_ = -1;
    redo_.clear();
    undo_.push_back(UndoStep{std::move(name), std::move(itemBefore), std::move(itemAfter), std::move(before),
                             std::move(frameBefore), std::move(frameAfter)});
}

void UndoHistory::swapProject(Project& current, UndoStep& step) {
    // Whether the document came from a file is not part of a step.
    const bool loaded = current.loadedFromFile;
    std::swap(current, step.project);
    current.loadedFromFile = loaded;
}

std::optional<UndoResult> UndoHistory::undo(Project& current) {
    if (undo_.empty()) return std::nullopt;
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    UndoStep& step = redo_.back();
    swapProject(current, step);
    current.modified = modified();
    return UndoResult{step.name, step.itemBefore, step.frameBefore};
}

std::optional<UndoResult> UndoHistory::redo(Project& current) {
    if (redo_.empty()) return std::nullopt;
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    UndoStep& step = undo_.back();
    swapProject(current, step);
    current.modified = modified();
    return UndoResult{step.name, step.itemAfter, step.frameAfter};
}

}  // namespace korvex

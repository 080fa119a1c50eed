#include "editor/undo_history.h"

#include <algorithm>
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

namespace {

// Project's members, in order: a member added to Project changes its size, and
// then this guard asks for it to be taken into ProjectDelta and the swap below.
struct ProjectMembers {
    std::int32_t deviceKind;
    VariantFlags flags;
    FieldbusSettings fieldbus;
    std::array<SubnetConfig, kSubnetCount> subnets;
    std::uint32_t fileVersion;
    bool modified;
    bool loadedFromFile;
};
static_assert(sizeof(ProjectMembers) == sizeof(Project), "every value of a Project must be part of an undo step");

}  // namespace

void UndoHistory::record(std::string name, ItemPath itemBefore, ItemPath itemAfter, const Project& before,
                         const Project& after, std::any frameBefore, std::any frameAfter, bool modifies) {
    // The saved state lay among the steps that can no longer be done again.
    if (saved_ > static_cast<long long>(undo_.size())) saved_ = -1;
    redo_.clear();
    ProjectDelta delta;
    delta.deviceKind = before.deviceKind;
    delta.flags = before.flags;
    delta.fieldbus = before.fieldbus;
    delta.fileVersion = before.fileVersion;
    for (int s = 0; s < kSubnetCount; ++s) {
        if (before.subnet(s) != after.subnet(s))
            delta.subnets[static_cast<size_t>(s)] = std::make_unique<SubnetConfig>(before.subnet(s));
    }
    undo_.push_back(UndoStep{std::move(name), std::move(itemBefore), std::move(itemAfter), std::move(delta),
                             std::move(frameBefore), std::move(frameAfter), modifies});
}

bool UndoHistory::modified() const {
    if (saved_ < 0) return true;
    const auto saved = static_cast<std::size_t>(saved_);
    const std::size_t depth = undo_.size();
    // Steps done since the save, or undone back past it (the redo list holds
    // depth `depth` at its back).
    for (std::size_t d = std::min(saved, depth); d < std::max(saved, depth); ++d) {
        const UndoStep& step = d < depth ? undo_[d] : redo_[redo_.size() - 1 - (d - depth)];
        if (step.modifies) return true;
    }
    return false;
}

void UndoHistory::swapProject(Project& current, UndoStep& step) {
    // Whether the document came from a file, and whether it is modified, are
    // not values of a step.
    ProjectDelta& d = step.project;
    std::swap(current.deviceKind, d.deviceKind);
    std::swap(current.flags, d.flags);
    std::swap(current.fieldbus, d.fieldbus);
    std::swap(current.fileVersion, d.fileVersion);
    for (int s = 0; s < kSubnetCount; ++s) {
        if (auto& subnet = d.subnets[static_cast<size_t>(s)]) std::swap(current.subnet(s), *subnet);
    }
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

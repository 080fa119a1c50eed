#pragma once
// UndoHistory: the steps a project went through in this run, each kept as
// the values of the other side of the step (the settings, and a copy of each
// subnet the step changed; the subnets it left alone are not kept), with the
// step's name and the tree item it changed. Undo swaps those values into the
// current project; redo swaps them back. The state last saved is marked, so the
// modified flag follows the history: back at the saved state it is clear.
//
// Beside the project a front end may keep state of its own that a step
// changes too (the PLC base addresses of the window): each step can carry it
// as an opaque value, handed back when the step is undone or done again.
#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/tree_model.h"
#include "model/project.h"

namespace korvex {

// The values of a project on the other side of a step.
struct ProjectDelta {
    std::int32_t deviceKind = 0;
    VariantFlags flags;
    FieldbusSettings fieldbus;
    std::uint32_t fileVersion = 0;
    // The subnets the step changed; null: the same on both sides.
    std::array<std::unique_ptr<SubnetConfig>, kSubnetCount> subnets;
};

struct UndoStep {
    std::string name;    // "Edit Slave Address", "Add Node", ...
    ItemPath itemBefore;  // the item to select once the step is undone
    ItemPath itemAfter;   // the item to select once it is done again
    // Undo list: the project before the step; redo list: the project after it.
    ProjectDelta project;
    // The front end's own state before and after the step; empty when the
    // step did not change it.
    std::any frameBefore;
    std::any frameAfter;
    // False: the step does not count for the modified flag (a change of the
    // form addresses are shown in, an upload from the gateway).
    bool modifies = true;
};

// What undo or redo did: the step's name, the item to select, and the front
// end's state to restore (empty: keep it as it is).
struct UndoResult {
    std::string name;
    ItemPath item;
    std::any frame;
};

// A grid row label as a step names it: without its range or unit suffix, so
// "Slave Address(1-247)" gives "Slave Address", "Mapping Address(HEX)"
// "Mapping Address".
std::string labelWithoutRange(std::string_view label);

class UndoHistory {
public:
    // Forget every step; the current project counts as saved (New, Open).
    void clear();
    // A step that changed the project from `before` to `after` (the current
    // project). Drops the steps that could be done again.
    void record(std::string name, ItemPath itemBefore, ItemPath itemAfter, const Project& before,
                const Project& after, std::any frameBefore = {}, std::any frameAfter = {}, bool modifies = true);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // Names of the step undo or redo would take (empty when there is none).
    std::string undoName() const { return undo_.empty() ? std::string() : undo_.back().name; }
    std::string redoName() const { return redo_.empty() ? std::string() : redo_.back().name; }
    std::size_t undoCount() const { return undo_.size(); }
    std::size_t redoCount() const { return redo_.size(); }

    // Takes the last step back (or does the next one again): `current` becomes
    // the project on the other side of the step, its modified flag set from
    // the saved mark. nullopt when there was no step.
    std::optional<UndoResult> undo(Project& current);
    std::optional<UndoResult> redo(Project& current);

    // The current project was saved.
    void markSaved() { saved_ = static_cast<long long>(undo_.size()); }
    // Whether the current project differs from the state last saved: a step
    // that modifies lies between the two.
    bool modified() const;

private:
    static void swapProject(Project& current, UndoStep& step);

    std::vector<UndoStep> undo_;
    std::vector<UndoStep> redo_;
    // The undo depth at which the project was saved; -1 when that state can
    // no longer be reached.
    long long saved_ = 0;
};

}  // namespace korvex

// EditorSession: the undo history. Each call that changes a value of the
// project leaves one step, named by the call before it changes anything;
// undo and redo put a whole copy of the project back and show it anew.
#include <utility>

#include "editor/editor_session.h"
#include "editor/session_helpers.h"
#include "model/texts.h"

namespace korvex {

using editor::sameValues;
namespace T = texts;

void EditorSession::nameStep(const Text& name, std::vector<std::string> args) {
    stepName_ = formatText(name.text, args);
    stepItem_.reset();
}

// The pending name and item are taken and cleared first, so a name set by nameStep covers one call
// only, even when no step is recorded.
void EditorSession::recordCallStep(const Snapshot& before) {
    std::string name = std::move(stepName_);
    std::optional<ItemPath> item = std::move(stepItem_);
    stepName_.clear();
    stepItem_.reset();
    // restoreStep sets this flag; the next call here records nothing and clears it.
    if (restoring_) {
        restoring_ = false;  // undo and redo are not steps of their own
        return;
    }
    if (groupDepth_ > 0 || !before.project) return;  // a group records one step at its end
    if (sameValues(*before.project, project_)) return;
    if (name.empty()) name = T::StepChange.str();
    // A stored item stands for both sides; otherwise the selection before and after the call is
    // used.
    ItemPath itemBefore = item ? *item : before.selected;
    ItemPath itemAfter = item ? *item : selected_;
    history_.record(std::move(name), std::move(itemBefore), std::move(itemAfter), *before.project, project_);
    project_.modified = history_.modified();
}

bool EditorSession::recordStep(std::string name, const Project& before, std::any frameBefore, std::any frameAfter,
                               bool frameChanged, bool modifies) {
    // A change to the front end's own state is kept even when the project values are the same.
    if (!frameChanged && sameValues(before, project_)) return false;
    history_.record(std::move(name), selected_, selected_, before, project_, std::move(frameBefore),
                    std::move(frameAfter), modifies);
    project_.modified = history_.modified();
    ++projectRev_;
    return true;
}

bool EditorSession::recordUpload(const Project& before) {
    // Passing modifies as false records the upload without letting it set the modified flag.
    return recordStep(T::StepUpload.str(), before, {}, {}, false, false);
}

void EditorSession::beginStep(std::string name) {
    // Only the outermost beginStep stores the name and copies the project and selection; nested
    // calls just raise the depth.
    if (groupDepth_++ > 0) return;
    groupName_ = std::move(name);
    groupBefore_ = project_;
    groupSelected_ = selected_;
}

bool EditorSession::endStep() {
    // With no open group this returns false. A nested end only lowers the depth: going from 2 to 1
    // returns false, and going from 1 to 0 records the group.
    if (groupDepth_ == 0 || --groupDepth_ > 0) return false;
    const std::optional<Project> before = std::move(groupBefore_);
    groupBefore_.reset();
    if (!before || sameValues(*before, project_)) return false;
    history_.record(std::move(groupName_), std::move(groupSelected_), selected_, *before, project_);
    project_.modified = history_.modified();
    ++projectRev_;
    return true;
}

StepGroup::StepGroup(EditorSession& session, std::string name) : session_(&session) {
    session_->beginStep(std::move(name));
}

bool StepGroup::commit() {
    // A second commit returns false and leaves the session's depth alone.
    if (!open_) return false;
    open_ = false;
    return session_->endStep();
}

void EditorSession::markSaved() {
    history_.markSaved();
    project_.modified = false;
}

Changes EditorSession::undo() {
    if (!history_.canUndo()) return {};
    const Snapshot before = snapshot();
    const std::optional<UndoResult> result = history_.undo(project_);
    restoreStep(result);
    return finish(before, true);
}

Changes EditorSession::redo() {
    if (!history_.canRedo()) return {};
    const Snapshot before = snapshot();
    const std::optional<UndoResult> result = history_.redo(project_);
    restoreStep(result);
    return finish(before, true);
}

void EditorSession::restoreStep(const std::optional<UndoResult>& result) {
    restoring_ = true;
    closeEditors();
    // With no result the frame is empty, so the front end keeps its state.
    restoredFrame_ = result ? result->frame : std::any();
    tree_ = buildTree(project_);
    ItemPath path = result ? result->item : ItemPath{};
    while (!path.empty() && !itemAt(tree_, path)) path.pop_back();
    if (path.empty() && !tree_.empty()) path = {0};
    selected_ = std::move(path);
    clearGrid();
    if (!selected_.empty()) showSelection();
}

}  // namespace korvex

/*
 * Each public call follows one pattern. snapshot() copies the view state, plus the tree and
 * project when the session is tracked. The call then changes what it must, and finish() compares
 * field by field into Changes, bumps the matching revision counters and hands the snapshot to the
 * undo recording. A grid click stores the item, row, label and selection serial it was made on. A
 * later commit dispatches to that kind's rule and writes the cell only if no showSelection ran in
 * between.
 */
#include "editor/editor_session.h"

// EditorSession: the view state, the selection, grid clicks and the flow of a
// commit (which rule runs, what the cell shows afterwards, the modified flag).
// The rules themselves live beside it, one file per job:
//   grid_layout.cpp          the rows of each kind of tree item
//   cell_editors.cpp         which cells open an editor, and the lists' entries
//   help_text_choice.cpp     the help text of a clicked row
//   commit_edit_settings.cpp typed values on the Fieldbus and subnet items
//   commit_edit_command.cpp  typed values on node and command items
//   commit_list.cpp          list choices
//   node_operations.cpp      add, delete, copy, paste and rename nodes and commands
#include "editor/editor_session.h"

#include <algorithm>

#include "editor/help_text_choice.h"
#include "editor/session_helpers.h"
#include "model/texts.h"
#include "model/value_checks.h"

namespace korvex {

using namespace editor;
namespace T = texts;

namespace {

bool sameProject(const Project& a, const Project& b) {
    // Unlike sameValues alone, this also counts a change of only the modified flag or
    // loadedFromFile as a project change.
    return sameValues(a, b) && a.modified == b.modified && a.loadedFromFile == b.loadedFromFile;
}

}  // namespace

// ---- Changes ------------------------------------------------------------------

Changes& Changes::operator|=(const Changes& o) {
    tree |= o.tree;
    grid |= o.grid;
    selection |= o.selection;
    editor |= o.editor;
    prompt |= o.prompt;
    project |= o.project;
    state |= o.state;
    // A later non-empty refusal replaces an earlier one; an empty one keeps it.
    if (o.refusal) refusal = o.refusal;
    return *this;
}

// ---- Snapshots: what a call changed ----------------------------------------

EditorSession::Snapshot EditorSession::snapshot() const {
    // The view fields are always copied; the tree and project are deep copies, so they are skipped
    // in an untracked session.
    Snapshot s{nullptr, selected_, state_, grid_, editor_, prompt_, nullptr, selectionSerial_};
    if (!untracked_) {
        s.tree = std::make_unique<const Tree>(tree_);
        s.project = std::make_unique<const Project>(project_);
    }
    return s;
}

Changes EditorSession::finish(const Snapshot& before, bool selectionSet) {
    // Gets the same before-snapshot, whose project copy is unset when untracked.
    recordCallStep(before);
    Changes c;
    // With no stored tree (untracked), the tree and, below, the project are always reported
    // changed.
    c.tree = !before.tree || tree_ != *before.tree;
    // Selection counts as changed when the caller set it, even to the same path, or when
    // showSelection ran and grew the serial.
    c.selection = selectionSet || selected_ != before.selected || selectionSerial_ != before.selectionSerial;
    c.grid = grid_ != before.grid;
    c.editor = editor_ != before.editor;
    c.prompt = prompt_ != before.prompt;
    c.project = !before.project || !sameProject(project_, *before.project);
    c.state = state_ != before.state;
    // The refusal is handed out once and cleared, so the next call starts without one.
    c.refusal = std::move(refusal_);
    refusal_.reset();
    // Each counter grows by one per call that sets its flag. A front end can compare counters
    // instead of keeping every Changes. state has no counter.
    if (c.tree) ++treeRev_;
    if (c.selection) ++selectionRev_;
    if (c.grid) ++gridRev_;
    if (c.editor) ++editorRev_;
    if (c.prompt) ++promptRev_;
    if (c.project) ++projectRev_;
    return c;
}

// The project is only referenced; op is kept as a pointer so setOperator can swap it.
EditorSession::EditorSession(Project& project, Operator& op) : project_(project), op_(&op) {}

// ---- Lifecycle and tree ---------------------------------------------------

Changes EditorSession::initialUpdate() {
    const Snapshot before = snapshot();
    closeEditors();
    state_ = ViewState{};
    // A subnet of -1 with an empty address makes hasCopy() false.
    copiedSubnet_ = -1;
    copiedAddress_.clear();
    prompt_.clear();
    // A new or opened document starts unmodified, whatever the one before it
    // left behind: its history begins here, at its saved state.
    history_.clear();
    project_.modified = false;
    restoredFrame_.reset();
    // finish is told the selection was set, so it is reported even when the first item was already
    // selected.
    rebuildAndSelectFirst();
    return finish(before, true);
}

Changes EditorSession::createRoots() {
    const Snapshot before = snapshot();
    closeEditors();
    tree_ = makeRoots(project_.deviceKind);
    selected_.clear();
    // A fresh ViewState clears treeSelectionMade, so clickCell ignores clicks until an item is
    // selected.
    state_ = ViewState{};
    clearGrid();
    return finish(before, true);
}

Changes EditorSession::rebuildTree() {
    const Snapshot before = snapshot();
    closeEditors();
    rebuildAndSelectFirst();
    return finish(before, true);
}

void EditorSession::rebuildAndSelectFirst() {
    // Stays false on an empty tree, so grid clicks are ignored; showSelection sets it again
    // otherwise.
    state_.treeSelectionMade = false;
    tree_ = buildTree(project_);
    selected_.clear();
    clearGrid();
    if (!tree_.empty()) {
        // Path {0} is the first root.
        selected_ = {0};
        showSelection();
    }
}

Changes EditorSession::selectItem(const ItemPath& path) {
    // An unknown path returns empty Changes before any snapshot is taken.
    if (!itemAt(tree_, path)) return {};
    const Snapshot before = snapshot();
    if (editor_.kind == EditorKind::Edit) commitOpenEditBox();
    closeEditors();
    // Checked again because committing the edit box may have changed the tree. If the path is
    // gone, the commit's changes are still reported, with nothing selected anew.
    if (!itemAt(tree_, path)) return finish(before);
    selected_ = path;
    showSelection();
    return finish(before, true);
}

int EditorSession::subnetRootIndex(int subnet) const {
    for (size_t i = 0; i < tree_.size(); ++i) {
        // The first root whose raw label belongs to the subnet; -1 when none does.
        if (subnetOfLabel(tree_[i].raw) == subnet) return static_cast<int>(i);
    }
    return -1;
}

void EditorSession::rebuildSubnetBranch(int subnet, bool withNodes) {
    const int r = subnetRootIndex(subnet);
    if (r < 0) return;
    TreeItem& root = tree_[static_cast<size_t>(r)];
    // Children are always dropped; node items come back only with withNodes, so false leaves the
    // branch empty.
    root.children.clear();
    if (withNodes) appendNodeItems(project_.subnet(subnet), root);
}

void EditorSession::clearGrid() {
    grid_ = GridRows{};
    rowHasField_.fill(false);
}

void EditorSession::setRow(int r, std::string_view label, std::string value, bool grey, bool field) {
    // Rows outside 0..kGridRowCount-1 are dropped without effect.
    if (r < 0 || r >= kGridRowCount) return;
    GridRow& row = grid_[static_cast<size_t>(r)];
    row.label = std::string(label);
    row.value = std::move(value);
    row.grey = grey;
    rowHasField_[static_cast<size_t>(r)] = field;
}

const GridRow& EditorSession::row(int r) const {
    // A shared static row lets out-of-range reads return a reference that stays valid.
    static const GridRow kEmpty;
    if (r < 0 || r >= kGridRowCount) return kEmpty;
    return grid_[static_cast<size_t>(r)];
}

// A default editor has kind None, which hides an edit box or a list alike, committing nothing.
void EditorSession::closeEditors() { editor_ = CellEditor{}; }

void EditorSession::setSelectionEnableFlags() {
    const SubnetConfig& c = project_.subnet(state_.selectedSubnet);
    // Gateways with legacyFlag244 take a single node per subnet.
    const bool roomForNode = !project_.flags.legacyFlag244 || c.nodeCount == 0;
    // All four start off, so kinds not handled below, such as Fieldbus or None, enable nothing.
    state_.canAddNode = state_.canDeleteNode = state_.canAddCommand = state_.canDeleteCommand = false;
    switch (state_.nodeKind) {
        case NodeKind::Subnet:
            state_.canAddNode = isMaster(c) && roomForNode;
            break;
        case NodeKind::Node:
            state_.canAddNode = roomForNode;
            state_.canDeleteNode = true;
            state_.canAddCommand = true;
            break;
        case NodeKind::Command:
            state_.canDeleteCommand = true;
            break;
        default:
            break;
    }
}

void EditorSession::showSelection() {
    // Editors hidden, selection made, prompt cleared, subnet and branch found.
    closeEditors();
    state_.treeSelectionMade = true;
    prompt_.clear();
    // A grid click made before this no longer matches the serial, so its commit leaves the freshly
    // filled rows alone.
    ++selectionSerial_;
    state_.selectedSubnet = subnetOfItem(tree_, selected_);
    state_.fieldbusBranchSelected = isInFieldbusBranch(tree_, selected_);
    // The item's kind, an empty grid, the enable states of the operations.
    state_.nodeKind = classifyItem(tree_, selected_);
    clearGrid();
    setSelectionEnableFlags();
    // The rows of the kind.
    const TreeItem* item = itemAt(tree_, selected_);
    switch (state_.nodeKind) {
        case NodeKind::Fieldbus:
            fillFieldbusRows();
            break;
        case NodeKind::Subnet:
            fillSubnetRows();
            break;
        case NodeKind::Node:
            // The item's data is the 1-based index; a missing item gives 0, meaning none.
            state_.currentNodeIndex = item ? item->data : 0;
            fillNodeRows();
            break;
        case NodeKind::Command:
            state_.currentCommandIndex = item ? item->data : 0;
            fillCommandRows();
            break;
        default:
            break;
    }
}

// ---- The item a grid click was made on ------------------------------------------

SubnetConfig* EditorSession::clickedSubnet() {
    if (clickSubnet_ < 0 || clickSubnet_ >= kSubnetCount) return nullptr;
    return &project_.subnet(clickSubnet_);
}

SlaveNode* EditorSession::clickedNode() {
    SubnetConfig* c = clickedSubnet();
    // clickNode_ is 1-based: 1 maps to nodes[0]. 0 or a number past the used count yields null.
    if (!c || clickNode_ < 1 || clickNode_ > usedCount(c->nodeCount, kMaxNodes)) return nullptr;
    return &c->nodes[static_cast<size_t>(clickNode_ - 1)];
}

ModbusCommand* EditorSession::clickedCommand() {
    SubnetConfig* c = clickedSubnet();
    if (!c || clickCommand_ < 1 || clickCommand_ > usedCount(c->commandCount, kMaxCommands)) return nullptr;
    return &c->commands[static_cast<size_t>(clickCommand_ - 1)];
}

// ---- Clicking ---------------------------------------------------------------

CellClick EditorSession::clickCell(int r, int column) {
    const Snapshot before = snapshot();
    // The open edit box is committed even when this click is then ignored.
    if (editor_.kind == EditorKind::Edit) commitOpenEditBox();
    closeEditors();
    CellClick result;
    // Ignored click: accepted stays false and the prompt text is returned unchanged, but whatever
    // the commit above changed is still reported.
    if (!state_.treeSelectionMade || r < 0 || r >= kGridRowCount || column < 0 || column >= kGridColumnCount) {
        result.promptText = prompt_;
        result.changes = finish(before);
        return result;
    }
    result.accepted = true;
    // The click's item, row, label and serial are kept so the later commit applies to this item
    // even if the shown state moves on.
    clickKind_ = state_.nodeKind;
    currentRow_ = r;
    currentColumn_ = column;
    clickSubnet_ = state_.selectedSubnet;
    clickNode_ = state_.currentNodeIndex;
    clickCommand_ = state_.currentCommandIndex;
    clickLabel_ = grid_[static_cast<size_t>(r)].label;
    clickSelectionSerial_ = selectionSerial_;

    // Text sets the prompt, Empty clears it and any other update leaves it as it was.
    const HelpChoice help = chooseHelpText(project_, plc_ != nullptr, clickKind_, r);
    result.prompt = help.update;
    if (help.update == PromptUpdate::Text) prompt_ = help.text->str();
    else if (help.update == PromptUpdate::Empty) prompt_.clear();

    // Only the value column, column 1, opens an editor.
    if (column == 1 && cellEditable(r)) {
        auto list = choiceList(r);
        if (!list.empty()) {
            // Opening a list chooses nothing: it starts on the cell's own value.
            const std::string& shown = grid_[static_cast<size_t>(r)].value;
            const auto at = std::find(list.begin(), list.end(), shown);
            // -1 when the cell's value is not one of the entries, for example an empty cell.
            const int current = at == list.end() ? -1 : static_cast<int>(at - list.begin());
            editor_ = CellEditor{EditorKind::List, r, column, shown, std::move(list), current};
        } else {
            editor_ = CellEditor{EditorKind::Edit, r, column, grid_[static_cast<size_t>(r)].value, {}};
        }
    }
    result.editor = editor_;
    result.promptText = prompt_;
    result.changes = finish(before);
    return result;
}

// ---- Edit box commit --------------------------------------------------------

Changes EditorSession::commitEdit(std::string_view text) {
    // Without an open edit box nothing happens and nothing is snapshotted.
    if (editor_.kind != EditorKind::Edit) return {};
    const Snapshot before = snapshot();
    editor_.text = std::string(text);
    commitOpenEditBox();
    return finish(before);
}

void EditorSession::commitOpenEditBox() {
    if (editor_.kind != EditorKind::Edit) return;
    // Text and row are copied first because closeEditors resets editor_, which holds them.
    std::string text = editor_.text;
    const int r = currentRow_;
    closeEditors();
    if (r < 0 || r >= kGridRowCount) return;
    // Kept so refuse can put it first as %1.
    typed_ = text;
    refusal_.reset();
    nameStep(T::StepEditValue, {labelWithoutRange(clickLabel_)});
    stepItem_ = selected_;
    std::unique_ptr<const Project> before;
    // Untracked sessions take no copy, so before stays null and every commit marks the project
    // modified.
    if (!untracked_) before = std::make_unique<const Project>(project_);
    bool rangeEnding = false;
    bool blankCell = false;
    switch (clickKind_) {
        case NodeKind::Fieldbus:
            commitFieldbusEdit(text, rangeEnding);
            break;
        case NodeKind::Subnet:
            commitSubnetEdit(text, rangeEnding, blankCell);
            break;
        case NodeKind::Node:
            commitNodeEdit(text);
            break;
        case NodeKind::Command:
            commitCommandEdit(text);
            break;
        default:
            break;
    }
    (void)blankCell;  // the out-of-range pulse text is already empty
    // If showSelection ran since the click, the grid holds another item's rows and the cell is
    // left alone.
    const bool shown = selectionUnchanged();
    GridRow& cell = grid_[static_cast<size_t>(r)];
    if (rangeEnding) {
        if (shown) cell.value = text;  // the model value, set by the rule
    } else if (shown) {
        if (clickKind_ == NodeKind::Command && r == 4) {
            // Row 4 of a command: an empty text or "-1" shows blank; otherwise "100" shows as
            // "100H", or as "100" in PLC mode.
            cell.value = (text.empty() || text == "-1") ? std::string() : (plc_ ? text : text + "H");
        } else {
            // "-1" is shown as a blank cell on every other row.
            cell.value = text == "-1" ? std::string() : text;
        }
    }
    // Modified only when a stored value changed: a refused or repeated value
    // leaves the flag as it was.
    if (!before || !sameValues(*before, project_)) project_.modified = true;
}

void EditorSession::refuse(const Text& reason, std::vector<std::string> args) {
    // The typed text becomes the first argument. Args {"1", "247"} become {typed, "1", "247"}, so
    // the typed text is %1.
    args.insert(args.begin(), typed_);
    refusal_ = Message{reason, std::move(args)};
}

bool EditorSession::checkInteger(const std::string& text, std::int64_t min, std::int64_t max, const Text& label) {
    if (text.empty()) {
        refuse(T::RefusedEmpty);
        return false;
    }
    // A non-empty text is left to checkIntegerField, which reports through the Operator.
    return checkIntegerField(*op_, text, min, max, label.text);
}

// ---- List commit ------------------------------------------------------------

Changes EditorSession::commitChoiceIndex(int index) {
    if (editor_.kind != EditorKind::List || index < 0 || static_cast<size_t>(index) >= editor_.entries.size())
        return {};
    // Copied because commitChoice closes the editor, which clears the entries this would point
    // into.
    const std::string entry = editor_.entries[static_cast<size_t>(index)];
    return commitChoice(entry);
}

Changes EditorSession::commitChoice(std::string_view entryView) {
    if (editor_.kind != EditorKind::List) return {};
    // Copied before closeEditors for the same reason: the view may point into editor_.entries.
    const std::string entry(entryView);
    // A text that is not one of the open list's entries changes nothing and takes no snapshot.
    if (std::find(editor_.entries.begin(), editor_.entries.end(), entry) == editor_.entries.end()) return {};
    const Snapshot before = snapshot();
    const int r = currentRow_;
    refusal_.reset();
    nameStep(T::StepEditValue, {labelWithoutRange(clickLabel_)});
    stepItem_ = selected_;
    // The cell shows the choice and the list closes; then the row's rule stores it.
    if (selectionUnchanged() && r >= 0 && r < kGridRowCount) grid_[static_cast<size_t>(r)].value = entry;
    closeEditors();
    // Node items have no list rule here; the default does nothing.
    switch (clickKind_) {
        case NodeKind::Fieldbus:
            commitFieldbusChoice(entry);
            break;
        case NodeKind::Subnet:
            commitSubnetChoice(entry);
            break;
        case NodeKind::Command:
            commitCommandChoice(entry);
            break;
        default:
            break;
    }
    // The before-snapshot's project is unset when untracked, so any choice marks the project
    // modified.
    if (!before.project || !sameValues(*before.project, project_)) project_.modified = true;
    return finish(before);
}

Changes EditorSession::closeList() {
    // Only an open list is closed here; hideEditors closes either kind.
    if (editor_.kind != EditorKind::List) return {};
    const Snapshot before = snapshot();
    closeEditors();
    return finish(before);
}

Changes EditorSession::hideEditors() {
    if (editor_.kind == EditorKind::None) return {};
    const Snapshot before = snapshot();
    closeEditors();
    return finish(before);
}

}  // namespace korvex

#include "app/editor/editor_commands.h"

#include <QAction>
#include <QMenu>
#include <tuple>

#include "app/editor/config_tree.h"
#include "app/editor/prompt_pane.h"
#include "app/editor/property_grid.h"
#include "app/qt_text.h"
#include "model/texts.h"

namespace korvex::app {

EditorCommands::EditorCommands(const EditorPanes& panes, Project& project, EditorSession& session, FrameFlags& flags,
                               std::function<void(const Changes&)> shown)
    : panes_(panes),
      project_(project),
      session_(session),
      flags_(flags),
      shown_(std::move(shown)) {
    PropertyGrid* grid = panes_.grid;
    connect(grid, &PropertyGrid::cellClickedAt, this, &EditorCommands::onCellClicked);
    connect(grid, &PropertyGrid::editFinished, this, &EditorCommands::onEditFinished);
    connect(grid, &PropertyGrid::choiceMade, this, &EditorCommands::onChoiceMade);
    connect(grid, &PropertyGrid::listClosed, this, [this] { apply(session_.closeList()); });
    // Escape: the editor closes and the stored value stays.
    connect(grid, &PropertyGrid::editCancelled, this, [this] { apply(session_.hideEditors()); });
    connect(grid, &PropertyGrid::openRequested, this, &EditorCommands::onOpenRequested);
    connect(grid, &PropertyGrid::enterCommitted, this, &EditorCommands::onEnterCommitted);
    connect(grid, &PropertyGrid::viewResized, this, [this] {
        if (session_.editor().kind != EditorKind::None) apply(session_.hideEditors());
    });
    connect(panes_.tree, &ConfigTree::itemSelected, this,
            [this](const ItemPath& path) { apply(session_.selectItem(path)); });
    connect(panes_.tree, &ConfigTree::itemRenamed, this, &EditorCommands::onItemRenamed);
    connect(panes_.tree, &ConfigTree::contextMenuAt, this, &EditorCommands::onTreeContextMenu);
}

// ---------------------------------------------------------------- showing

void EditorCommands::apply(const Changes& c) {
    if (c.tree || c.selection) panes_.tree->sync(session_.tree(), session_.selectedItem(), c.tree);
    if (c.grid) {
        panes_.grid->showRows(session_.rows());
        // Another item's rows start at the top: the grid may have been scrolled
        // down for the item before, past the few rows this one has.
        if (!shownItemValid_ || shownItem_ != session_.selectedItem()) {
            panes_.grid->scrollToTop();
            panes_.grid->setCurrentRow(0);
        }
        shownItem_ = session_.selectedItem();
        shownItemValid_ = true;
    }
    if (c.prompt) panes_.prompt->setHelpText(fromProject(session_.promptText()));
    if (c.editor || c.grid || c.selection) panes_.grid->showEditor(session_.editor());
    shown_(c);
}

void EditorCommands::refreshAll() {
    shownItemValid_ = false;
    Changes all;
    all.tree = all.grid = all.selection = all.editor = all.prompt = all.project = all.state = true;
    apply(all);
}

void EditorCommands::rebuildFromProject() {
    // The rebuild selects the first root; the item selected before is selected
    // again when it still exists (found by its text path).
    const std::string selected = session_.pathText(session_.selectedItem());
    session_.rebuildTree();
    if (!selected.empty()) {
        if (const auto path = session_.findItem(selected)) session_.selectItem(*path);
    }
    refreshAll();
}

void EditorCommands::undo() { applyHistoryStep(false); }
void EditorCommands::redo() { applyHistoryStep(true); }

void EditorCommands::applyHistoryStep(bool redo) {
    // An edit still open is taken back with the rest; nothing of it is committed.
    if (panes_.grid->editOpen()) panes_.grid->cancelEdit();
    const std::string protocolBefore = project_.subnet(0).protocolMode;
    const Changes changes = redo ? session_.redo() : session_.undo();
    // Conflict detection and automatic mapping follow subnet 1's protocol.
    const std::string& protocolAfter = project_.subnet(0).protocolMode;
    if (protocolAfter != protocolBefore) flags_.mappingToolsEnabled = protocolAfter == texts::ModbusMaster.text;
    apply(changes);
}

void EditorCommands::commitPendingEdit() {
    if (panes_.grid->editOpen()) panes_.grid->finishEdit();
}

// ---------------------------------------------------------------- grid and tree

void EditorCommands::onCellClicked(int row, int column) {
    const CellClick click = session_.clickCell(row, column);
    if (click.accepted) panes_.prompt->showInfo();
    apply(click.changes);
}

void EditorCommands::onOpenRequested(int row, const QString& typed) {
    // As a click on the value cell: the row's help is shown, and only a cell
    // that takes input opens its editor.
    onCellClicked(row, 1);
    if (!typed.isEmpty() && session_.editor().kind == EditorKind::Edit) panes_.grid->startTyping(typed);
}

void EditorCommands::onEnterCommitted(int row) {
    // A choice may have opened the next editor itself ("Enter Address Value").
    if (session_.editor().kind != EditorKind::None) return;
    const int next = session_.nextEditableRow(row);
    if (next >= 0) panes_.grid->setCurrentRow(next);
}

void EditorCommands::onEditFinished(const QString& text) {
    const std::optional<std::string> bytes = toProject(text);
    // The edit box refuses characters without a windows-1252 byte, so this
    // only falls back to the cell's text for input that bypassed it.
    apply(session_.commitEdit(bytes ? *bytes : session_.editor().text));
}

void EditorCommands::onChoiceMade(int index) {
    const std::string before = project_.subnet(0).protocolMode;
    const Changes changes = session_.commitChoiceIndex(index);
    // Conflict detection and automatic mapping follow subnet 1's protocol.
    const std::string& after = project_.subnet(0).protocolMode;
    if (after != before) flags_.mappingToolsEnabled = after == texts::ModbusMaster.text;
    apply(changes);
}

void EditorCommands::onItemRenamed(const ItemPath& path, const QString& text) {
    const std::optional<std::string> bytes = toProject(text);
    Changes changes = bytes ? session_.renameNode(path, *bytes) : Changes{};
    // The tree shows the session's texts, whatever the editor left in the item.
    changes.tree = true;
    apply(changes);
}

void EditorCommands::onTreeContextMenu(const ItemPath& path, const QPoint& globalPos) {
    commitPendingEdit();
    const ContextMenu menu = session_.rightClick(path);
    apply(menu.changes);
    if (!menu.shown) return;
    auto* popup = new QMenu(panes_.window);
    popup->setObjectName(QStringLiteral("treeMenu"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    const std::tuple<Text, bool, std::function<void()>> entries[] = {
        {texts::CtxAddNode, menu.addNode, [this] { apply(session_.addNode(CommandSource::ContextMenu)); }},
        {texts::CtxDeleteNode, menu.deleteNode, [this] { apply(session_.deleteNode(CommandSource::ContextMenu)); }},
        {texts::CtxAddCommand, menu.addCommand, [this] { addCommand(); }},
        {texts::CtxDeleteCommand, menu.deleteCommand, [this] { apply(session_.deleteCommand()); }},
        {texts::CtxCopyNode, menu.copyNode, [this] { apply(session_.copyNode()); }},
        {texts::CtxPasteNode, menu.pasteNode, [this] { apply(session_.pasteNode()); }},
    };
    for (const auto& [text, enabled, run] : entries) {
        QAction* a = popup->addAction(qtext(text));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, run);
    }
    popup->popup(globalPos);
}

// ---------------------------------------------------------------- Edit menu

void EditorCommands::addNodeFromMenu() {
    commitPendingEdit();
    apply(session_.addNode(CommandSource::EditMenu));
}

void EditorCommands::deleteNodeFromMenu() {
    commitPendingEdit();
    apply(session_.deleteNode(CommandSource::EditMenu));
    panes_.grid->setFocus();
}

void EditorCommands::addCommand() {
    commitPendingEdit();
    if (!session_.canAddCommand()) return;
    openSelectCommand();
}

void EditorCommands::deleteCommandFromMenu() {
    commitPendingEdit();
    apply(session_.deleteCommand());
}

void EditorCommands::renameSelectedNode() {
    commitPendingEdit();
    if (!session_.canRenameNode()) return;
    panes_.tree->setFocus(Qt::OtherFocusReason);
    panes_.tree->renameCurrent();
}

void EditorCommands::openSelectCommand() {
    if (!selectCommand_) {
        selectCommand_ = new SelectCommandDialog(panes_.window, [this](int position) {
            apply(session_.addCommandAt(position));
        });
        selectCommand_->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Window-modal and not blocking: the dialog stays open for several commands.
    selectCommand_->open();
    selectCommand_->raise();
}

void EditorCommands::closeDialogs() {
    if (selectCommand_) selectCommand_->close();
}

// ---------------------------------------------------------------- selection

bool EditorCommands::selectItemAndRow(const ItemPath& item, int row) {
    commitPendingEdit();
    if (!session_.item(item)) return false;
    apply(session_.selectItem(item));
    PropertyGrid* grid = panes_.grid;
    if (row >= 0 && row < grid->rowCount()) {
        grid->setCurrentCell(row, 0);
        grid->scrollToItem(grid->item(row, 0));
    }
    return true;
}

bool EditorCommands::selectPath(const QString& utf8Path) {
    const QByteArray bytes = utf8Path.toUtf8();
    const auto path = session_.findItem(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (!path) return false;
    apply(session_.selectItem(*path));
    return true;
}

}  // namespace korvex::app

#pragma once
// The editor's commands in the main window: what the property grid and the
// "Configuration tree" report goes to the EditorSession, the Edit menu and the
// tree's context menu do their one session call, "Select Command" adds
// commands, and what the session computed is shown in the tree, the grid and
// the "Prompt information" pane. The window owns the panes and the session;
// after each change it is told (status line, enabling of its commands).
#include <QObject>
#include <QPointer>
#include <functional>

#include "app/command_rules.h"
#include "app/editor/select_command_dialog.h"
#include "editor/editor_session.h"
#include "model/project.h"

class QPoint;
class QString;
class QWidget;

namespace korvex::app {

class ConfigTree;
class PromptPane;
class PropertyGrid;

struct EditorPanes {
    QWidget* window;  // parent of the tree's menu and of "Select Command"
    ConfigTree* tree;
    PropertyGrid* grid;
    PromptPane* prompt;
};

class EditorCommands : public QObject {
public:
    // `shown` runs after every change was shown in the panes. The window keeps
    // this object beside the session and drops it first.
    EditorCommands(const EditorPanes& panes, Project& project, EditorSession& session, FrameFlags& flags,
                   std::function<void(const Changes&)> shown);

    // Shows what a session call changed, then runs `shown`.
    void apply(const Changes& changes);
    // Everything shown again, the grid from its top.
    void refreshAll();
    // After a tool changed the project outside the session: the tree rebuilt
    // from the project, the item selected before selected again when it still
    // exists, everything shown again.
    void rebuildFromProject();
    // Commits a pending in-place edit before a command or a click elsewhere.
    void commitPendingEdit();

    // The Edit menu (a pending edit is committed first).
    void addNodeFromMenu();
    void deleteNodeFromMenu();
    void addCommand();
    void deleteCommandFromMenu();
    // Edit > Rename Node: the selected node's label editor opens in the tree.
    void renameSelectedNode();
    // Edit > Undo and Redo: the session's history step, shown.
    void undo();
    void redo();

    // Selects a tree item and marks a row of its grid (-1: none); false when
    // the item does not exist.
    bool selectItemAndRow(const ItemPath& item, int row);
    // Selects the tree item named by its text path; false when none matches.
    bool selectPath(const QString& utf8Path);

    SelectCommandDialog* selectCommandDialog() const { return selectCommand_; }
    void closeDialogs();

private:
    void onCellClicked(int row, int column);
    // The keyboard on the grid: open the current row's editor (starting its
    // text with what was typed), and after Enter move to the next row that
    // takes input.
    void onOpenRequested(int row, const QString& typed);
    void onEnterCommitted(int row);
    void onEditFinished(const QString& text);
    void onChoiceMade(int index);
    void onItemRenamed(const ItemPath& path, const QString& text);
    void onTreeContextMenu(const ItemPath& path, const QPoint& globalPos);
    void openSelectCommand();
    void applyHistoryStep(bool redo);

    EditorPanes panes_;
    Project& project_;
    EditorSession& session_;
    FrameFlags& flags_;
    std::function<void(const Changes&)> shown_;
    // The item whose rows the grid shows, to start a new selection at the top.
    ItemPath shownItem_;
    bool shownItemValid_ = false;
    QPointer<SelectCommandDialog> selectCommand_;
};

}  // namespace korvex::app

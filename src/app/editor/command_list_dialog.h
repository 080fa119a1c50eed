#pragma once
// "Import Commands": a preview of a command list read from a CSV file or a
// workbook, its rows as a table with every refused cell marked and its message
// beside it, and "Import", enabled only when nothing is refused. The rules are
// the core's (importCommandList); the dialog runs them on a copy of the project
// and shows the outcome. Also the Edit menu's "Import Commands..." and
// "Export Commands..." entries.
#include <QDialog>
#include <functional>

#include "export/command_import.h"
#include "export/command_list.h"
#include "model/project.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTableWidget;

namespace korvex {
class EditorSession;
class Operator;
}  // namespace korvex

namespace korvex::app {

class CommandListImportDialog : public QDialog {
    Q_OBJECT
public:
    // options: the subnet (0-based) and the PLC mode and mapping state of the
    // window; the append box sets options.append. The project is changed only by
    // accept() ("Import").
    CommandListImportDialog(QWidget* parent, Project& project, ImportOptions options, CommandList list);

    QTableWidget* table() const { return table_; }
    QListWidget* refusals() const { return refusals_; }
    QCheckBox* appendBox() const { return append_; }
    QPushButton* importButton() const { return import_; }
    QLabel* summary() const { return summary_; }
    const ImportOutcome& outcome() const { return outcome_; }

    void accept() override;

private:
    void preview();

    Project& project_;
    ImportOptions options_;
    CommandList list_;
    Project result_;
    ImportOutcome outcome_;
    QTableWidget* table_ = nullptr;
    QListWidget* refusals_ = nullptr;
    QCheckBox* append_ = nullptr;
    QPushButton* import_ = nullptr;
    QLabel* summary_ = nullptr;
};

// Adds "Import Commands..." and "Export Commands..." to the Edit menu. Both work
// on the subnet of the selected tree item. `beforeCommand` runs first (a pending
// edit committed); `plcMode` gives the window's PLC mode and mapping state for
// the import; `imported` runs after an import changed the project (the window
// rebuilds its panes).
void addCommandListActions(QMenu* edit, QWidget* window, Project& project, EditorSession& session, Operator& op,
                           std::function<void()> beforeCommand, std::function<void(ImportOptions&)> plcMode,
                           std::function<void()> imported);

}  // namespace korvex::app

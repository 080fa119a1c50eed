// The import preview and the Edit menu's command-list entries.
#include "app/editor/command_list_dialog.h"

#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/qt_text.h"
#include "editor/editor_session.h"
#include "mapping/auto_mapping.h"
#include "model/operator.h"
#include "model/texts.h"

namespace korvex::app {

namespace T = texts;

namespace {
// This is the background of every cell that a refusal points at.
const QColor kRefusedCell(255, 200, 200);
}

CommandListImportDialog::CommandListImportDialog(QWidget* parent, Project& project, ImportOptions options,
                                                 CommandList list)
    : QDialog(parent), project_(project), options_(options), list_(std::move(list)) {
    // The subnet is 0-based in the options but shown 1-based, so subnet 0 appears as "1".
    setWindowTitle(qtext(Message{T::ListPreviewTitle, {std::to_string(options_.subnet + 1)}}));
    auto* layout = new QVBoxLayout(this);
    // There is one table row per list row, and one column more than the list has: column 0 holds
    // the row's line number in the file.
    table_ = new QTableWidget(static_cast<int>(list_.rows.size()), kListColumnCount + 1, this);
    table_->setObjectName("commandListPreview");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    QStringList headings{qtext(T::ListPreviewRow)};
    for (int c = 0; c < kListColumnCount; ++c) headings << qtext(listColumnHeading(static_cast<ListColumn>(c)));
    table_->setHorizontalHeaderLabels(headings);
    for (int r = 0; r < static_cast<int>(list_.rows.size()); ++r) {
        const auto& row = list_.rows[static_cast<std::size_t>(r)];
        // Refusals are matched to table rows by this line number, not by their table row index.
        table_->setItem(r, 0, new QTableWidgetItem(QString::number(row.line)));
        for (int c = 0; c < kListColumnCount; ++c)
            table_->setItem(r, c + 1, new QTableWidgetItem(QString::fromStdString(row.cells[static_cast<std::size_t>(c)])));
    }
    layout->addWidget(table_, 1);
    refusals_ = new QListWidget(this);
    refusals_->setObjectName("commandListRefusals");
    layout->addWidget(refusals_);
    summary_ = new QLabel(this);
    layout->addWidget(summary_);
    append_ = new QCheckBox(qtext(T::ListPreviewAppend), this);
    layout->addWidget(append_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    import_ = buttons->addButton(qtext(T::ListPreviewImport), QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Ticking or clearing the append box changes what the import does, so the preview runs again.
    connect(append_, &QCheckBox::toggled, this, [this] { preview(); });
    resize(900, 480);
    // The first run marks the table and sets the Import button before the dialog is shown.
    preview();
}

void CommandListImportDialog::preview() {
    // Each run starts from a fresh copy of the project, so runs never build on each other and
    // project_ stays untouched.
    result_ = project_;
    ImportOptions options = options_;
    options.append = append_->isChecked();
    // The preview runs on a copy of the mapping state; Import runs the rules again
    // on the window's own.
    MappingState mapping;
    // When the window gives no mapping state, the preview starts from a default MappingState.
    if (options.mapping) mapping = *options.mapping;
    // The pointer goes to the local copy, so the window's mapping state is left as it was.
    options.mapping = &mapping;
    outcome_ = importCommandList(result_, list_, options);
    refusals_->clear();
    // Marks left by the previous run are cleared. Column 0 is skipped because a refusal never
    // marks the line-number column.
    for (int r = 0; r < table_->rowCount(); ++r) {
        for (int c = 1; c < table_->columnCount(); ++c) {
            QTableWidgetItem* item = table_->item(r, c);
            item->setBackground(QBrush());
            item->setToolTip(QString());
        }
    }
    // A failure that is not tied to a cell is only listed and marks no cell.
    if (outcome_.failure) refusals_->addItem(qtext(*outcome_.failure));
    for (const auto& refusal : outcome_.refusals) {
        refusals_->addItem(QString::fromStdString(refusalLine(refusal)));
        for (int r = 0; r < table_->rowCount(); ++r) {
            // Every table row whose file line equals the refusal's line is marked.
            if (list_.rows[static_cast<std::size_t>(r)].line != refusal.line) continue;
            // refusal.column counts list columns from 0, and +1 skips the line-number column, so
            // list column 2 marks table column 3.
            QTableWidgetItem* item = table_->item(r, static_cast<int>(refusal.column) + 1);
            item->setBackground(kRefusedCell);
            item->setToolTip(qtext(refusal.message));
        }
    }
    // The refusal list takes no space when nothing is refused.
    refusals_->setVisible(refusals_->count() > 0);
    // The refused count includes the failure: 3 refusals plus a failure show 4.
    summary_->setText(outcome_.ok() ? qtext(Message{T::ListPreviewReady, {std::to_string(list_.rows.size())}})
                                    : qtext(Message{T::ListPreviewRefused,
                                                    {std::to_string(outcome_.refusals.size() + (outcome_.failure ? 1 : 0))}}));
    import_->setEnabled(outcome_.ok());
}

void CommandListImportDialog::accept() {
    // accept() can be reached by paths other than the disabled button, so a refused preview ends
    // here.
    if (!outcome_.ok()) return;
    ImportOptions options = options_;
    options.append = append_->isChecked();
    // The rules run again on the real project with options_.mapping unchanged, so mapping changes
    // land in the window's own state. outcome_ is replaced by this run.
    outcome_ = importCommandList(project_, list_, options);
    // When the real run refuses, the dialog stays open.
    if (!outcome_.ok()) return;
    QDialog::accept();
}

void addCommandListActions(QMenu* edit, QWidget* window, Project& project, EditorSession& session, Operator& op,
                           std::function<void()> beforeCommand, std::function<void(ImportOptions&)> plcMode,
                           std::function<void()> imported) {
    edit->addSeparator();
    QAction* importAction = edit->addAction(qtext(T::CmdImportCommands));
    importAction->setObjectName("importCommands");
    // window and the callbacks are copied into the lambda, but project, session and op are held by
    // reference, so they must outlive the menu's actions.
    QObject::connect(importAction, &QAction::triggered, window, [=, &project, &session, &op] {
        beforeCommand();
        const QString path = QFileDialog::getOpenFileName(window, qtext(T::CmdImportCommands), {}, qtext(T::ListOpenFilter));
        // A cancelled file dialog leaves everything as it was.
        if (path.isEmpty()) return;
        CommandList list;
        // A file that cannot be read shows its error, and no preview opens.
        if (auto err = readCommandListFile(path.toStdString(), list)) {
            op.showMessage(*err);
            return;
        }
        ImportOptions options;
        options.subnet = session.selectedSubnet();
        // plcMode fills in the window's PLC mode and mapping pointer before the preview copies
        // them.
        plcMode(options);
        // The whole import is one step of the undo history.
        const auto before = std::make_unique<Project>(project);
        CommandListImportDialog dialog(window, project, options, std::move(list));
        if (dialog.exec() != QDialog::Accepted) return;
        // The copy from before the import becomes the undo step, so the whole import is undone at
        // once.
        session.recordStep(texts::StepImportCommands.str(), *before);
        imported();
        // These messages come from the real run in accept(), not from the preview.
        for (const auto& m : dialog.outcome().mappingMessages) op.showMessage(m);
    });
    QAction* exportAction = edit->addAction(qtext(T::CmdExportCommands));
    exportAction->setObjectName("exportCommands");
    QObject::connect(exportAction, &QAction::triggered, window, [=, &project, &session, &op] {
        beforeCommand();
        const QString path = QFileDialog::getSaveFileName(window, qtext(T::CmdExportCommands), {}, qtext(T::ListSaveFilter));
        if (path.isEmpty()) return;
        // The export uses PLC addressing exactly when the session has a PLC addressing set.
        if (auto err = writeCommandListFile(project, session.selectedSubnet(), path.toStdString(),
                                            session.plcAddressing() != nullptr))
            op.showMessage(*err);
    });
}

}  // namespace korvex::app

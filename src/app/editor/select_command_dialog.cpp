/*
 * Builds the Select Command dialog: a list of the selectCommandEntries() texts with the first row
 * current, an Add button and a Close button. A double-click on an entry, or Add (also pressed by
 * Enter), passes the entry's row to the onChosen callback through choose. The dialog stays open
 * after a choice, so several commands can be added in turn. Only Close, through reject, ends it.
 */
#include "app/editor/select_command_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/qt_text.h"
#include "editor/editor_session.h"
#include "model/texts.h"

namespace korvex::app {

SelectCommandDialog::SelectCommandDialog(QWidget* parent, std::function<void(int)> onChosen)
    : QDialog(parent), onChosen_(std::move(onChosen)) {
    setObjectName(QStringLiteral("selectCommand"));
    setWindowTitle(qtext(texts::DlgSelectCommandTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    hint_ = new QLabel(qtext(texts::DlgSelectCommandHint), this);
    hint_->setObjectName(QStringLiteral("hint"));
    layout->addWidget(hint_);
    list_ = new QListWidget(this);
    for (const SelectCommandEntry& entry : selectCommandEntries()) list_->addItem(fromUtf8(entry.text));
    list_->setCurrentRow(0);
    layout->addWidget(list_);
    // A non-positive row height, as for an empty list, falls back to 18 pixels.
    const int rowHeight = list_->sizeHintForRow(0) > 0 ? list_->sizeHintForRow(0) : 18;
    // The list is tall enough for every entry plus one spare row, for example 5 entries at 18 px
    // make 108 px.
    list_->setMinimumSize(260, rowHeight * (list_->count() + 1));
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { choose(list_->row(item)); });

    // "Add" is the default button: Enter in the list presses it.
    auto* buttons = new QDialogButtonBox(this);
    // ActionRole emits neither accepted nor rejected, so pressing Add leaves the dialog open.
    add_ = buttons->addButton(qtext(texts::DlgSelectCommandAdd), QDialogButtonBox::ActionRole);
    add_->setObjectName(QStringLiteral("add"));
    add_->setDefault(true);
    close_ = buttons->addButton(qtext(texts::DlgSelectCommandClose), QDialogButtonBox::RejectRole);
    close_->setObjectName(QStringLiteral("close"));
    connect(add_, &QPushButton::clicked, this, [this] { choose(list_->currentRow()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    list_->setFocus();
}

void SelectCommandDialog::choose(int position) {
    // Rows outside the list, such as -1 when nothing is current, are ignored.
    if (position < 0 || position >= list_->count()) return;
    if (onChosen_) onChosen_(position);
}

}  // namespace korvex::app

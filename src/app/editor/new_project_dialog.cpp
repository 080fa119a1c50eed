/*
 * Builds the New Project dialog and keeps the last chosen project kind between runs. The list is
 * filled from projectVariants(), and each entry carries its kind as user data. The preselected
 * kind, passed through projectKindOrDefault, decides which row starts current. OK, Enter or a
 * double-click accepts, and chosenKind then reads the kind back from the current entry.
 * rememberedProjectKind and rememberProjectKind read and write one QSettings key, and both pass
 * the value through projectKindOrDefault.
 */
#include "app/editor/new_project_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "app/qt_text.h"
#include "editor/project_variants.h"
#include "model/texts.h"

namespace korvex::app {

namespace {

// The one settings key that both the reader and the writer at the end of the file use.
const char* const kKindKey = "NewProject/kind";

}  // namespace

NewProjectDialog::NewProjectDialog(QWidget* parent, int preselected) : QDialog(parent) {
    setObjectName(QStringLiteral("newProject"));
    setWindowTitle(qtext(texts::NewProjectTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(qtext(texts::NewProjectPrompt), this);
    layout->addWidget(prompt);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("variants"));
    prompt->setBuddy(list_);
    for (const ProjectVariant& variant : projectVariants()) {
        auto* item = new QListWidgetItem(fromUtf8(variant.text), list_);
        // The kind is stored as Qt::UserRole data, so chosenKind returns it without depending on
        // the entry's text.
        item->setData(Qt::UserRole, variant.kind);
    }
    const int kind = projectKindOrDefault(preselected);
    list_->setCurrentRow(kind);
    // Every entry visible without scrolling.
    list_->setMinimumHeight(list_->sizeHintForRow(0) * (list_->count() + 1) + 2 * list_->frameWidth());
    list_->setMinimumWidth(list_->sizeHintForColumn(0) + 4 * list_->frameWidth() + 24);
    layout->addWidget(list_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(qtext(texts::AppButtonOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(qtext(texts::AppButtonCancel), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    list_->setFocus();
}

int NewProjectDialog::chosenKind() const {
    const QListWidgetItem* item = list_->currentItem();
    // With no current entry, for example an empty list, the default kind is returned.
    return item ? item->data(Qt::UserRole).toInt() : kDefaultProjectKind;
}

int rememberedProjectKind() {
    bool ok = false;
    // The ok flag is false when the key is absent or its value is not a number, and then the
    // default kind is used instead.
    const qlonglong stored = QSettings().value(QLatin1String(kKindKey)).toLongLong(&ok);
    return projectKindOrDefault(ok ? stored : kDefaultProjectKind);
}

// The kind is normalised before it is stored, so the setting only ever holds a value that
// projectKindOrDefault returned.
void rememberProjectKind(int kind) { QSettings().setValue(QLatin1String(kKindKey), projectKindOrDefault(kind)); }

}  // namespace korvex::app

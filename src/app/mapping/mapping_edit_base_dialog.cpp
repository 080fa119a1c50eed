/*
 * Builds the two dialogs over EditBaseSession: a read-only table of block, address and byte rows,
 * and the edit dialog with an input side and an output side. buildSide creates each side's widgets
 * and keeps them in sides_, and wires every user action to session_; after an action the side is
 * redrawn from the session by refresh. OK hands the PLC state, project and operator to the
 * session's ok and closes only when that returns true, and runEditBaseAddress shows the dialog
 * modally.
 */
#include "app/mapping/mapping_edit_base_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "app/qt_text.h"
#include "model/operator.h"
#include "model/texts.h"

namespace korvex::app {

DisplayAddrDialog::DisplayAddrDialog(QWidget* parent, bool inputs,
                                     const std::vector<std::array<std::string, 3>>& rows)
    : QDialog(parent) {
    setObjectName(QStringLiteral("displayaddr"));
    setWindowTitle(qtext(texts::DisplayAddrTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    // One table row per entry of rows; each entry's three strings fill the block, address and byte
    // columns in that order, so an empty rows vector gives an empty table.
    table_ = new QTableWidget(static_cast<int>(rows.size()), 3, this);
    table_->setObjectName(QStringLiteral("list"));
    // The first two headings name input or output blocks depending on inputs; the byte heading is
    // the same for both.
    table_->setHorizontalHeaderLabels({qtext(inputs ? texts::DisplayAddrInputBlock : texts::DisplayAddrOutputBlock),
                                       qtext(inputs ? texts::DisplayAddrInputAddress : texts::DisplayAddrOutputAddress),
                                       qtext(texts::DisplayAddrByte)});
    table_->verticalHeader()->hide();
    // The list is only for reading: cells cannot be edited and a click selects the whole row.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int c = 0; c < 3; ++c) table_->setColumnWidth(c, 100);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(fromUtf8(rows[static_cast<size_t>(r)][static_cast<size_t>(c)]));
            item->setTextAlignment(Qt::AlignCenter);
            table_->setItem(r, c, item);
        }
    }
    layout->addWidget(table_);
    resize(340, 300);
}

EditBaseDialog::EditBaseDialog(QWidget* parent, PlcState& state, Project& project, Operator& op)
    : QDialog(parent), state_(state), project_(project), op_(op), session_(state) {
    setObjectName(QStringLiteral("editiq"));
    setWindowTitle(qtext(texts::EditIqTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFocusPolicy(Qt::StrongFocus);

    auto* outer = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    outer->addLayout(groups);
    groups->addWidget(buildSide(Side::Input));
    groups->addWidget(buildSide(Side::Output));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(qtext(texts::EditIqOk), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto* cancel = new QPushButton(qtext(texts::EditIqCancel), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Neither button is a default button, so Enter does not press OK; keyPressEvent keeps Enter
    // from closing the dialog either.
    for (auto* b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &EditBaseDialog::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Both sides are drawn from the session once before the dialog is shown, so the widgets start
    // with the session's values and enabled states.
    refresh(Side::Input);
    refresh(Side::Output);
}

QWidget* EditBaseDialog::buildSide(Side side) {
    const bool input = side == Side::Input;
    auto* group = new QGroupBox(qtext(input ? texts::EditIqInputGroup : texts::EditIqOutputGroup), this);
    auto* groupLayout = new QVBoxLayout(group);
    auto* inner = new QGroupBox(qtext(input ? texts::EditIqInputInner : texts::EditIqOutputInner), group);
    groupLayout->addWidget(inner);
    auto* grid = new QGridLayout(inner);

    // The widgets are stored in the side's SideWidgets so refresh and the handlers below can reach
    // them by side.
    SideWidgets& s = w(side);
    const QString prefix = input ? QStringLiteral("input") : QStringLiteral("output");
    s.countBox = new QCheckBox(qtext(input ? texts::EditIqChangeInputCount : texts::EditIqChangeOutputCount), inner);
    s.countBox->setObjectName(prefix + QStringLiteral("CountBox"));
    s.count = new QLineEdit(inner);
    s.count->setObjectName(prefix + QStringLiteral("Count"));
    s.blocks = new QComboBox(inner);
    s.blocks->setObjectName(prefix + QStringLiteral("Blocks"));
    s.base = new QLineEdit(inner);
    s.base->setObjectName(prefix + QStringLiteral("Base"));
    s.bytes = new QLineEdit(inner);
    s.bytes->setObjectName(prefix + QStringLiteral("Bytes"));
    s.display = new QPushButton(qtext(input ? texts::EditIqDisplayInputs : texts::EditIqDisplayOutputs), inner);
    s.display->setObjectName(prefix + QStringLiteral("Display"));
    s.display->setAutoDefault(false);

    grid->addWidget(s.countBox, 0, 0);
    grid->addWidget(s.count, 0, 1);
    grid->addWidget(new QLabel(qtext(texts::EditIqDataBlockLabel), inner), 1, 0);
    grid->addWidget(s.blocks, 1, 1);
    grid->addWidget(new QLabel(qtext(texts::EditIqBaseLabel), inner), 2, 0);
    grid->addWidget(s.base, 2, 1);
    grid->addWidget(new QLabel(qtext(texts::EditIqBytesLabel), inner), 3, 0);
    grid->addWidget(s.bytes, 3, 1);
    grid->addWidget(s.display, 4, 0, 1, 2);

    // Only a user click reaches the session; refresh redraws the whole side because the click may
    // change which controls are enabled.
    connect(s.countBox, &QCheckBox::clicked, this, [this, side] {
        session_.clickCountBox(side);
        refresh(side);
    });
    // activated fires only on user choice, not when refresh clears and refills the combo box, so
    // redrawing never feeds a selection back into the session.
    connect(s.blocks, qOverload<int>(&QComboBox::activated), this, [this, side](int index) {
        session_.select(side, index);
        refresh(side);
    });
    // Each edit is checked when it is left; a refused value is put back.
    auto check = [this, side](QLineEdit* edit, bool (EditBaseSession::*commit)(Side, std::string_view, Operator&)) {
        // checking_ blocks a second check of any field while a commit is running, since the commit
        // may show a message through op_ and the focus change can raise editingFinished again;
        // disabled fields are not checked. A refused value is redrawn from the session, as is any
        // accepted base or byte count; an accepted count leaves the side's widgets as they are.
        connect(edit, &QLineEdit::editingFinished, this, [this, side, edit, commit] {
            if (checking_ || !edit->isEnabled()) return;
            const std::string text = edit->text().toStdString();
            checking_ = true;
            const bool ok = (session_.*commit)(side, text, op_);
            checking_ = false;
            if (!ok) refresh(side);
            else if (commit != &EditBaseSession::commitCount) refresh(side);
        });
    };
    check(s.count, &EditBaseSession::commitCount);
    check(s.base, &EditBaseSession::commitBase);
    check(s.bytes, &EditBaseSession::commitByteCount);
    connect(s.display, &QPushButton::clicked, this, [this, side] {
        // The rows are taken from the session first; both sides are then redrawn from it before
        // the list opens modally over this dialog.
        const auto rows = session_.displayRows(side);
        refresh(Side::Input);
        refresh(Side::Output);
        DisplayAddrDialog dialog(this, side == Side::Input, rows);
        dialog.exec();
    });
    return group;
}

void EditBaseDialog::refresh(Side side) {
    SideWidgets& s = w(side);
    // Enabled states are applied before the texts, so every control matches the session's current
    // choice.
    const auto enabled = session_.controls(side);
    s.count->setEnabled(enabled.count);
    s.blocks->setEnabled(enabled.blocks);
    s.base->setEnabled(enabled.base);
    s.bytes->setEnabled(enabled.bytes);
    s.display->setEnabled(enabled.display);

    s.count->setText(QString::fromStdString(session_.countText(side)));
    // The block list is rebuilt from the session each time and its current index set to the
    // session's selection; setText on the line edits does not emit editingFinished, so no check
    // runs here.
    s.blocks->clear();
    for (const auto& choice : session_.blockChoices(side)) s.blocks->addItem(fromUtf8(choice));
    s.blocks->setCurrentIndex(session_.selected(side));
    s.base->setText(QString::fromStdString(session_.baseText(side)));
    s.bytes->setText(QString::fromStdString(session_.bytesText(side)));
}

void EditBaseDialog::keyPressEvent(QKeyEvent* event) {
    // keepOpenOnEnter decides whether the key is consumed; any other key goes to the normal dialog
    // handling, so Escape still rejects.
    if (!keepOpenOnEnter(this, event)) QDialog::keyPressEvent(event);
}

void EditBaseDialog::onOk() {
    // A refused OK keeps the dialog open, so the user can correct the values.
    if (session_.ok(state_, project_, op_)) accept();
}

bool runEditBaseAddress(QWidget* parent, PlcState& state, Project& project, Operator& op) {
    EditBaseDialog dialog(parent, state, project, op);
    // True only when the dialog closed through accept, which onOk calls after the session agreed.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace korvex::app

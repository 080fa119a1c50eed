#include "app/editor/property_grid.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QValidator>
#include <algorithm>

#include "app/qt_text.h"

namespace korvex::app {

namespace {

// Refuses characters a project file cannot hold (it stores windows-1252).
class Windows1252Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return toProject(input) ? Acceptable : Invalid;
    }
};

// The current cell, while the grid has the focus, gets a frame in the
// highlight colour: the keyboard's place in the grid stays plain to see.
class CurrentCellFrame : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!(option.state & QStyle::State_HasFocus)) return;
        painter->save();
        QPen pen(option.palette.color(QPalette::Highlight), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

const QColor kGrey(200, 200, 200);
const QColor kWhite(255, 255, 255);

}  // namespace

void ValueEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit finished();
}

void ValueEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit entered();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        emit cancelled();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

ValueCombo::ValueCombo(QWidget* parent) : QComboBox(parent) {
    // The pop-up's key presses go to its list view, not to the combo box.
    view()->installEventFilter(this);
}

void ValueCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // The focus moving into its own pop-up is no loss, whatever reason the
    // windowing system gives for it.
    if (event->reason() != Qt::PopupFocusReason && !view()->isVisible()) emit focusLost();
}

bool ValueCombo::takeEnterChoice() {
    const bool was = enterChoice_;
    enterChoice_ = false;
    return was;
}

void ValueCombo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit escaped();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit entered();
        return;
    }
    // With the pop-up closed the keys move the shown entry; only Enter takes it.
    const int last = count() - 1;
    int target = currentIndex();
    switch (event->key()) {
        case Qt::Key_Up: case Qt::Key_PageUp: --target; break;
        case Qt::Key_Down: case Qt::Key_PageDown: ++target; break;
        case Qt::Key_Home: target = 0; break;
        case Qt::Key_End: target = last; break;
        default:
            QComboBox::keyPressEvent(event);
            return;
    }
    // Alt+Down opens the pop-up as usual.
    if (last < 0 || (event->modifiers() & Qt::AltModifier)) {
        QComboBox::keyPressEvent(event);
        return;
    }
    setCurrentIndex(std::clamp(target, 0, last));
}

bool ValueCombo::eventFilter(QObject* watched, QEvent* event) {
    // The pop-up acts on Enter and Escape when they are offered as shortcuts,
    // before they arrive as key presses: both are looked at.
    if (watched == view() && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            emit escaped();
            return true;
        }
        // The pop-up chooses the entry itself; the choice is marked as made by Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) enterChoice_ = true;
    }
    return QComboBox::eventFilter(watched, event);
}

PropertyGrid::PropertyGrid(QWidget* parent) : QTableWidget(kGridRowCount, kGridColumnCount, parent) {
    setObjectName(QStringLiteral("propertyGrid"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWordWrap(false);
    // Tab leaves the grid rather than moving between its cells.
    setTabKeyNavigation(false);
    setItemDelegate(new CurrentCellFrame(this));
    for (int r = 0; r < kGridRowCount; ++r)
        for (int c = 0; c < kGridColumnCount; ++c) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            item->setBackground(kWhite);
            setItem(r, c, item);
        }

    edit_ = new ValueEdit(viewport());
    edit_->setObjectName(QStringLiteral("valueEdit"));
    edit_->setValidator(new Windows1252Validator(edit_));
    edit_->hide();
    combo_ = new ValueCombo(viewport());
    combo_->setObjectName(QStringLiteral("valueCombo"));
    combo_->hide();

    connect(this, &QTableWidget::cellClicked, this, &PropertyGrid::cellClickedAt);
    connect(edit_, &ValueEdit::finished, this, &PropertyGrid::finishEdit);
    connect(edit_, &ValueEdit::entered, this, [this] { endEdit(true); });
    connect(edit_, &ValueEdit::cancelled, this, &PropertyGrid::cancelEdit);
    const auto chosen = [this](int index, bool byEnter) {
        if (!listOpen_) return;
        const int row = editorRow_;
        const int entry = index - shownValueLines_;
        closeList(true);
        // The cell's own value, shown above the entries, is no choice.
        if (entry < 0) {
            emit listClosed();
            return;
        }
        emit choiceMade(entry);
        if (byEnter) emit enterCommitted(row);
    };
    connect(combo_, qOverload<int>(&QComboBox::activated), this,
            [this, chosen](int index) { chosen(index, combo_->takeEnterChoice()); });
    connect(combo_, &ValueCombo::entered, this, [this, chosen] { chosen(combo_->currentIndex(), true); });
    connect(combo_, &ValueCombo::focusLost, this, [this] {
        if (!listOpen_) return;
        closeList(false);
        emit listClosed();
    });
    connect(combo_, &ValueCombo::escaped, this, [this] {
        if (!listOpen_) return;
        closeList(true);
        emit listClosed();
    });
}

void PropertyGrid::showRows(const GridRows& rows) {
    rowsInUse_ = 1;
    for (int r = 0; r < kGridRowCount; ++r) {
        const GridRow& row = rows[static_cast<size_t>(r)];
        item(r, 0)->setText(fromUtf8(row.label));
        item(r, 1)->setText(fromProject(row.value));
        item(r, 1)->setBackground(row.grey ? kGrey : kWhite);
        if (!row.empty()) rowsInUse_ = r + 1;
    }
    if (currentRowIndex() >= rowsInUse_) setCurrentRow(rowsInUse_ - 1);
}

QRect PropertyGrid::cellRect(int row, int column) const {
    return visualRect(model()->index(row, column));
}

void PropertyGrid::closeList(bool keepFocus) {
    listOpen_ = false;
    // Taken before the list hides, so the focus stays in the grid.
    if (keepFocus) setFocus(Qt::OtherFocusReason);
    combo_->hidePopup();
    combo_->hide();
}

void PropertyGrid::showEditor(const CellEditor& editor) {
    if (editor.kind != EditorKind::Edit && editOpen_) {
        editOpen_ = false;
        edit_->hide();
    }
    if (editor.kind != EditorKind::List && listOpen_) closeList(false);
    if (editor.kind == EditorKind::None || editor.row < 0 || editor.row >= kGridRowCount) return;

    editorRow_ = editor.row;
    setCurrentRow(editor.row);
    const QRect rect = cellRect(editor.row, editor.column >= 0 ? editor.column : 1);
    if (editor.kind == EditorKind::Edit) {
        edit_->setGeometry(rect);
        edit_->setText(fromProject(editor.text));
        edit_->selectAll();
        editOpen_ = true;
        edit_->show();
        edit_->setFocus(Qt::MouseFocusReason);
        return;
    }
    combo_->clear();
    combo_->takeEnterChoice();  // nothing chosen in this list yet
    // A value that is none of the entries (entered or uploaded) is shown as the
    // list's first line, which cannot be chosen: the list opens on it, and a
    // click where the cell was lands on it rather than on an entry.
    shownValueLines_ = editor.current < 0 ? 1 : 0;
    if (shownValueLines_ > 0) {
        combo_->addItem(fromProject(editor.text));
        if (auto* model = qobject_cast<QStandardItemModel*>(combo_->model()))
            if (QStandardItem* line = model->item(0))
                line->setFlags(line->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    for (const std::string& entry : editor.entries) combo_->addItem(fromProject(entry));
    combo_->setCurrentIndex(editor.current < 0 ? 0 : editor.current);
    combo_->setGeometry(rect);
    listOpen_ = true;
    combo_->show();
    combo_->setFocus(Qt::MouseFocusReason);
    // The pop-up opens once the click that opened the list has been handled.
    if (popups_)
        QTimer::singleShot(0, combo_, [this] {
            if (listOpen_ && combo_->isVisible()) combo_->showPopup();
        });
}

void PropertyGrid::finishEdit() { endEdit(false); }

void PropertyGrid::endEdit(bool byEnter) {
    if (!editOpen_ || finishing_) return;
    finishing_ = true;
    editOpen_ = false;
    const QString text = edit_->text();
    const int row = editorRow_;
    // Enter keeps the focus in the grid: taken before the box hides.
    if (byEnter) setFocus(Qt::OtherFocusReason);
    edit_->hide();
    emit editFinished(text);
    finishing_ = false;
    if (byEnter) emit enterCommitted(row);
}

void PropertyGrid::startTyping(const QString& typed) {
    if (!editOpen_) return;
    // The typed text replaces the selected old value, as typing into the box would.
    edit_->selectAll();
    edit_->insert(typed);
}

void PropertyGrid::setCurrentRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    setCurrentCell(row, 1);
    scrollToItem(item(row, 1));
}

int PropertyGrid::currentRowIndex() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : 0;
}

void PropertyGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableWidget::currentChanged(current, previous);
    // A click on a label still makes the value beside it current.
    if (current.isValid() && current.column() != 1) setCurrentIndex(model()->index(current.row(), 1));
}

void PropertyGrid::keyPressEvent(QKeyEvent* event) {
    const int row = currentRowIndex();
    const int last = std::max(rowsInUse_ - 1, 0);
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    const int page = std::max(1, viewport()->height() / rowHeight - 1);
    int target = row;
    switch (event->key()) {
        case Qt::Key_Up: target = row - 1; break;
        case Qt::Key_Down: target = row + 1; break;
        case Qt::Key_PageUp: target = row - page; break;
        case Qt::Key_PageDown: target = row + page; break;
        case Qt::Key_Home: target = 0; break;
        case Qt::Key_End: target = last; break;
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            emit openRequested(row, QString());
            return;
        default: {
            const QString text = event->text();
            const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            if (plain && !text.isEmpty() && text.at(0).isPrint()) {
                emit openRequested(row, text);
                return;
            }
            QTableWidget::keyPressEvent(event);
            return;
        }
    }
    setCurrentRow(std::clamp(target, 0, last));
}

bool PropertyGrid::focusNextPrevChild(bool next) {
    emit leaveRequested(next);
    return true;
}

void PropertyGrid::cancelEdit() {
    if (!editOpen_ || finishing_) return;
    // Closed first, so the focus loss of hiding it reports nothing.
    editOpen_ = false;
    edit_->hide();
    setFocus(Qt::OtherFocusReason);
    emit editCancelled();
}

void PropertyGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    const int width = viewport()->width();
    setColumnWidth(0, width / 2);
    setColumnWidth(1, width - width / 2);
    emit viewResized();
}

}  // namespace korvex::app

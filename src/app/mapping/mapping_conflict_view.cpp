/*
 * Shows the mapping conflict view: a checkable list of the counter's command lines, a colour
 * legend, and an Input and an Output grid of bytes. Each grid is a ConflictGridModel that asks the
 * shared ConflictCounter for every label and colour, so nothing is cached per cell. Unticking or
 * ticking a line toggles it in the counter, which returns the touched cells, and both models
 * repaint just those rows. Pressing the left button on a byte opens a BitPopup with its eight bit
 * colours; releasing the button closes it. runConflictCommand first settles the base-address
 * question, then picks the plain or PLC layout.
 */
#include "app/mapping/mapping_conflict_view.h"

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/mapping/mapping_edit_base_dialog.h"
#include "app/qt_text.h"
#include "app/window_layout.h"
#include "model/texts.h"

namespace korvex::app {

namespace {

// Fixed row count of each grid; a byte at row r and model column c (1-based) is cell r * columns +
// c - 1.
constexpr int kRows = 1024;
constexpr int kLabelWidth = 40;  // the address label column, in pixels
constexpr int kCellWidth = 20;   // one byte column
constexpr int kRowHeight = 18;

QColor qcolour(CellColour c) {
    const Rgb rgb = rgbOf(c);
    return QColor(rgb.r, rgb.g, rgb.b);
}

}  // namespace

// ---- ConflictGridModel ------------------------------------------------------------

ConflictGridModel::ConflictGridModel(const ConflictCounter& counter, Grid grid, QObject* parent)
    : QAbstractTableModel(parent), counter_(counter), grid_(grid) {}

// A flat table: a valid parent has no children.
int ConflictGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kRows; }
// Column 0 holds the row label; the counter's byte columns follow it.
int ConflictGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : counter_.columns() + 1;
}

// With 16 columns, row 2 and column 3 give 2 * 16 + 3 - 1 = 34.
int ConflictGridModel::cellOf(const QModelIndex& index) const {
    if (!index.isValid() || index.column() == 0) return -1;
    return index.row() * counter_.columns() + index.column() - 1;
}

QVariant ConflictGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (index.column() == 0) {
        if (role == Qt::DisplayRole) return QString::fromStdString(counter_.rowLabel(grid_, index.row()));
        // The label column is grey only in the PLC layout.
        if (role == Qt::BackgroundRole && counter_.plcLayout()) return qcolour(CellColour::Grey);
        return {};
    }
    const int cell = cellOf(index);
    if (role == Qt::BackgroundRole) {
        const CellColour c = counter_.colour(grid_, cell);
        // Standard cells return no brush, so the view's own background shows.
        if (c == CellColour::Standard) return {};
        return qcolour(c);
    }
    // Tooltips exist only in the plain layout and show the gateway offset.
    if (role == Qt::ToolTipRole && !counter_.plcLayout()) {
        // Output offsets start at 0x4000: output cell 34 (0x22) reads "4022", input cell 34 reads
        // "0022".
        const int offset = cell + (grid_ == Grid::Output ? 0x4000 : 0);
        return QStringLiteral("%1").arg(offset, 4, 16, QLatin1Char('0')).toUpper();
    }
    return {};
}

QVariant ConflictGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only vertical headers are served, since the views hide the horizontal one.
    if (orientation != Qt::Vertical || section < 0 || section >= kRows) return {};
    // The labels and the grey come from column 0, so the header and that column always agree.
    if (role == Qt::DisplayRole || role == Qt::BackgroundRole) return data(index(section, 0), role);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

// Collects the lowest and highest position of this grid's cells and emits one change over whole
// rows; with 16 columns, positions 5 and 40 repaint rows 0 to 2, columns 1 to 16.
void ConflictGridModel::cellsChanged(const std::vector<CellRef>& cells) {
    int first = -1, last = -1;
    for (const CellRef& c : cells) {
        if (c.grid != grid_) continue;
        first = first < 0 ? c.position : std::min(first, c.position);
        last = std::max(last, c.position);
    }
    // None of the cells belongs to this grid: nothing is emitted.
    if (first < 0) return;
    const int cols = counter_.columns();
    emit dataChanged(index(first / cols, 1), index(last / cols, cols), {Qt::BackgroundRole});
}

// ---- BitPopup ----------------------------------------------------------------------

BitPopup::BitPopup(QWidget* parent, const ConflictCounter& counter, Grid grid, int cell)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint), counter_(counter), grid_(grid), cell_(cell) {
    setObjectName(QStringLiteral("bitpopup"));
    // At 165 pixels wide each bit gets 165 / 8 = 20 pixels, which leaves 5 pixels unpainted at the
    // right.
    setFixedSize(165, 23);
}

CellColour BitPopup::bitColour(int bit) const { return counter_.bitColour(grid_, cell_, bit); }

void BitPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width() / 8;
    for (int bit = 0; bit < 8; ++bit) {
        // One pixel short in height so the bottom edge of the outline stays inside the widget.
        const QRect r(bit * w, 0, w, height() - 1);
        painter.fillRect(r, qcolour(bitColour(bit)));
        painter.drawRect(r);
        painter.drawText(r, Qt::AlignCenter, QString::number(bit));
    }
}

// ---- ConflictGridView ----------------------------------------------------------------

QSize ConflictGridView::sizeHint() const {
    // Frame on both sides plus the vertical scroll bar, then the label header and every column
    // that is not hidden.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    if (!verticalHeader()->isHidden()) width += verticalHeader()->width();
    for (int c = 0; model() && c < model()->columnCount(); ++c)
        if (!isColumnHidden(c)) width += columnWidth(c);
    return {width, QTableView::sizeHint().height()};
}

// ---- ConflictViewDialog --------------------------------------------------------------

ConflictViewDialog::ConflictViewDialog(QWidget* parent, Project& project, const PlcBlocks* blocks)
    : QDialog(parent) {
    // The object name tells the two layouts apart for lookups by name.
    setObjectName(blocks ? QStringLiteral("dtestiq") : QStringLiteral("dtest"));
    setWindowTitle(qtext(blocks ? texts::ConflictPlcTitle : texts::ConflictPlainTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The defaults are written before the counter is built, so it counts them; they stay in the
    // project after the dialog closes.
    if (blocks) applyEmptyAddressDefaults(project, *blocks);
    counter_ = std::make_unique<ConflictCounter>(project, blocks);

    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(qtext(texts::ConflictCommandList), this));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("commands"));
    // Row i of the list is line i of the counter, which onItemChanged relies on; every line starts
    // included.
    for (const auto& line : counter_->lines()) {
        auto* item = new QListWidgetItem(fromUtf8(line.text), list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    // Connected only after the initial check states are set, so building the list toggles nothing.
    connect(list_, &QListWidget::itemChanged, this, &ConflictViewDialog::onItemChanged);
    left->addWidget(list_, 1);

    // Legend: green, blue, red and yellow squares.
    auto* legend = new QGridLayout;
    const std::pair<CellColour, Text> keys[] = {{CellColour::Green, texts::ConflictLegendInput},
                                                {CellColour::Blue, texts::ConflictLegendOutput},
                                                {CellColour::Red, texts::ConflictLegendConflict},
                                                {CellColour::Yellow, texts::ConflictLegendLocal}};
    int row = 0;
    for (const auto& [colour, text] : keys) {
        auto* square = new QLabel(this);
        square->setFixedSize(16, 16);
        square->setAutoFillBackground(true);
        QPalette pal = square->palette();
        pal.setColor(QPalette::Window, qcolour(colour));
        square->setPalette(pal);
        legend->addWidget(square, row, 0);
        legend->addWidget(new QLabel(qtext(text), this), row, 1);
        ++row;
    }
    left->addLayout(legend);
    outer->addLayout(left);

    inputModel_ = new ConflictGridModel(*counter_, Grid::Input, this);
    outputModel_ = new ConflictGridModel(*counter_, Grid::Output, this);
    // One label-and-grid column per grid, with equal stretch.
    for (Grid g : {Grid::Input, Grid::Output}) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(qtext(g == Grid::Input ? texts::ConflictInputGrid : texts::ConflictOutputGrid), this));
        column->addWidget(makeGrid(g, g == Grid::Input ? inputModel_ : outputModel_), 1);
        outer->addLayout(column, 1);
    }
    // Both grids whole where the screen has room (1366 x 768 and up), never
    // larger than the screen's available area.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // At least 1000 by 600, then shrunk to the screen's available area by fittedSize.
    const QSize wanted = sizeHint().expandedTo(QSize(1000, 600));
    resize(screen ? fittedSize(wanted, screen->availableGeometry().size()) : wanted);
}

ConflictViewDialog::~ConflictViewDialog() = default;

QTableView* ConflictViewDialog::makeGrid(Grid grid, ConflictGridModel* model) {
    auto* view = new ConflictGridView(this);
    view->setObjectName(grid == Grid::Input ? QStringLiteral("input") : QStringLiteral("output"));
    view->setModel(model);
    view->horizontalHeader()->hide();
    // The row labels: the vertical header, frozen at the left edge, in place of
    // the model's column 0.
    QHeaderView* labels = view->verticalHeader();
    // Fixed row heights keep every row at 18 pixels, so each row has the same height as the
    // others.
    labels->setSectionResizeMode(QHeaderView::Fixed);
    labels->setDefaultSectionSize(kRowHeight);
    labels->setMinimumSectionSize(kRowHeight);
    // Wide enough for "0000" plus 8 pixels of margin, never below 40.
    labels->setFixedWidth(std::max(kLabelWidth, labels->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8));
    // Column 0 is hidden because the vertical header already shows the same labels.
    view->setColumnHidden(0, true);
    for (int c = 1; c < model->columnCount(); ++c) view->setColumnWidth(c, kCellWidth);
    // No selection or editing; presses are handled by the viewport filter below.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Mouse events arrive at the viewport, not at the view, hence the filter there.
    view->viewport()->installEventFilter(this);
    if (grid == Grid::Input) inputView_ = view;
    else outputView_ = view;
    return view;
}

void ConflictViewDialog::onItemChanged(QListWidgetItem* item) {
    // A row of -1 means the item is not in the list.
    const int row = list_->row(item);
    if (row < 0) return;
    const bool checked = item->checkState() == Qt::Checked;
    // itemChanged also fires for other kinds of change; only a real flip of the check box is
    // passed on.
    if (checked == counter_->included(static_cast<size_t>(row))) return;
    // Both models get the touched cells; each skips those of the other grid.
    const auto touched = counter_->toggle(static_cast<size_t>(row));
    inputModel_->cellsChanged(touched);
    outputModel_->cellsChanged(touched);
}

void ConflictViewDialog::hidePopup() {
    if (!popup_) return;
    popup_->hide();
    // Deleted by the event loop, since this may run inside the popup's own event handling; the
    // pointer is cleared at once so the next press makes a new popup.
    popup_->deleteLater();
    popup_ = nullptr;
}

bool ConflictViewDialog::eventFilter(QObject* watched, QEvent* event) {
    // Finds which grid's viewport sent the event; any other object goes to the base class.
    QTableView* view = watched == inputView_->viewport() ? inputView_
                       : watched == outputView_->viewport() ? outputView_ : nullptr;
    if (!view) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A right-button press swallows the popup of the press it makes.
        if (mouse->button() == Qt::RightButton) ignoreNextPress_ = true;
        if (ignoreNextPress_) {
            ignoreNextPress_ = false;
            return true;
        }
        const Grid grid = view == inputView_ ? Grid::Input : Grid::Output;
        const ConflictGridModel* model = this->model(grid);
        // An invalid index (a press past the last column) also yields -1.
        const int cell = model->cellOf(view->indexAt(mouse->position().toPoint()));
        // In the PLC layout, bytes outside every data block show no popup; the press is consumed
        // either way.
        if (cell < 0 || (counter_->plcLayout() && !counter_->cellInBlock(grid, cell))) return true;
        hidePopup();
        popup_ = new BitPopup(this, *counter_, grid, cell);
        // Placed at the global cursor position, so the popup opens under the pointer.
        popup_->move(QCursor::pos());
        popup_->show();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // The popup lasts only while the button is held.
        hidePopup();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ConflictViewDialog::keyPressEvent(QKeyEvent* event) {
    // Enter or Return closes with OK, which the callers read as the view being accepted.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool runConflictView(QWidget* parent, Project& project, const PlcState& state) {
    ConflictViewDialog dialog(parent, project, state.active());
    return dialog.exec() == QDialog::Accepted;
}

void runConflictCommand(QWidget* parent, Project& project, PlcState& state, bool& baseQuestionDone, Operator& op) {
    // The lambda lets chooseConflictView open the base-address dialog only if its question leads
    // there.
    const ConflictViewKind kind =
        chooseConflictView(state, baseQuestionDone, op, [&] { return runEditBaseAddress(parent, state, project, op); });
    // The PLC layout uses the state's data blocks; otherwise the plain layout.
    ConflictViewDialog dialog(parent, project, kind == ConflictViewKind::PlcAddress ? &state.blocks : nullptr);
    // Closing without OK stops the base-address question for the rest of the run.
    if (dialog.exec() != QDialog::Accepted) baseQuestionDone = true;
}

}  // namespace korvex::app

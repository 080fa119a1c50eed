/*
 * Builds and fills the read-only report tables of the monitor windows. makeReportList gives an
 * empty table its look, setReportColumns sets the headers, insertReportRow adds rows, and
 * widthsFilling computes widths that fill the viewport; nothing is kept between calls.
 */
#include "app/monitor/report_list.h"

#include <QHeaderView>

#include "app/qt_text.h"

namespace korvex::app {

QTableWidget* makeReportList(QWidget* parent) {
    auto* list = new QTableWidget(0, 0, parent);
    list->setObjectName(QStringLiteral("reportList"));
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    list->verticalHeader()->hide();
    // Each row is one font line plus 6 pixels, enough because word wrap is off.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->horizontalHeader()->setHighlightSections(false);
    return list;
}

std::vector<int> widthsFilling(const std::vector<int>& widths, int growing, int available) {
    std::vector<int> out = widths;
    // A growing index outside the columns, such as -1, leaves every width as given.
    if (growing < 0 || growing >= static_cast<int>(out.size())) return out;
    int total = 0;
    for (const int w : widths) total += w;
    // Spare room is only added, never taken: widths {100, 50, 200} with column 2 growing and 500
    // available give {100, 50, 350}; with 300 available all stay.
    out[static_cast<std::size_t>(growing)] += std::max(0, available - total);
    return out;
}

void setReportColumns(QTableWidget* list, const std::vector<Text>& titles, Qt::Alignment alignment) {
    list->setColumnCount(static_cast<int>(titles.size()));
    for (std::size_t c = 0; c < titles.size(); ++c) {
        auto* item = new QTableWidgetItem(qtext(titles[c]));
        item->setTextAlignment(alignment | Qt::AlignVCenter);
        list->setHorizontalHeaderItem(static_cast<int>(c), item);
    }
}

void insertReportRow(QTableWidget* list, int row, const std::vector<std::string>& cells, Qt::Alignment alignment) {
    // A row past the end appends, and a negative row inserts at the top.
    row = std::clamp(row, 0, list->rowCount());
    list->insertRow(row);
    // With fewer cells than columns, the rest of the row gets no items.
    const int columns = std::min(list->columnCount(), static_cast<int>(cells.size()));
    for (int c = 0; c < columns; ++c) {
        auto* item = new QTableWidgetItem(fromUtf8(cells[static_cast<std::size_t>(c)]));
        item->setTextAlignment(alignment | Qt::AlignVCenter);
        list->setItem(row, c, item);
    }
}

QStringList reportRowTexts(const QTableWidget* list, int row) {
    QStringList out;
    for (int c = 0; c < list->columnCount(); ++c) {
        const QTableWidgetItem* item = list->item(row, c);
        // Cells without an item read as empty, so there is one entry per column.
        out.append(item ? item->text() : QString());
    }
    return out;
}

}  // namespace korvex::app

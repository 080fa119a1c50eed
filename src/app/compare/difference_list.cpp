/*
 * Keeps a copy of the last CompareResult and shows it as a flat four-column tree, one item per
 * difference, each item tagged with its index into that copy. Activating an item looks up that
 * index and emits the difference's project item and row. copyText builds its lines from the stored
 * result, not from the tree. showStatus clears both the stored result and the rows.
 */
#include "app/compare/difference_list.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/qt_text.h"
#include "compare/difference_text.h"
#include "model/texts.h"

namespace korvex::app {

namespace {

QString utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

DifferenceList::DifferenceList(QWidget* parent, Against against) : QWidget(parent), against_(against) {
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The fourth heading names what the project was compared against: the file or the gateway.
    list_->setHeaderLabels({qtext(texts::CompareColumnItem), qtext(texts::CompareColumnParameter),
                            qtext(texts::CompareColumnProject),
                            qtext(against == Against::File ? texts::CompareColumnFile : texts::CompareColumnGateway)});
    list_->header()->setStretchLastSection(true);
    // Both a double click and keyboard activation lead to activate.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) { activate(item); });
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) { activate(item); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(summary_);
    layout->addWidget(list_);
    showStatus(QString());
}

void DifferenceList::showStatus(const QString& text) {
    result_ = CompareResult{};
    list_->clear();
    summary_->setText(text);
}

void DifferenceList::showResult(const CompareResult& result) {
    result_ = result;
    list_->clear();
    QList<QTreeWidgetItem*> items;
    for (size_t i = 0; i < result.differences.size(); ++i) {
        const DifferenceColumns c = differenceColumns(result.differences[i]);
        auto* item = new QTreeWidgetItem({utf8(c.item), utf8(c.parameter), utf8(c.valueA), utf8(c.valueB)});
        // The item's position in result.differences, which activate reads back.
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
        items.append(item);
    }
    list_->addTopLevelItems(items);
    // Only the first three columns are sized to their contents; the last one stretches to fill the
    // width.
    for (int c = 0; c < 3; ++c) list_->resizeColumnToContents(c);
    if (result.same()) {
        summary_->setText(qtext(against_ == Against::File ? texts::CompareFileSame : texts::CompareGatewaySame));
    } else {
        summary_->setText(
            qtext(Message{texts::CompareDifferenceCount, {std::to_string(result.differences.size())}}));
    }
}

QString DifferenceList::copyText() const {
    QStringList headings;
    // The headings are read from the tree itself, so they match the Against value chosen at
    // construction.
    for (int c = 0; c < list_->columnCount(); ++c) headings.append(list_->headerItem()->text(c));
    QString text = headings.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const Difference& d : result_.differences) text += utf8(differenceLine(d)) + QLatin1Char('\n');
    return text;
}

void DifferenceList::activate(QTreeWidgetItem* item) {
    if (!item) return;
    const auto index = item->data(0, Qt::UserRole).toULongLong();
    if (index >= result_.differences.size()) return;
    const Difference& d = result_.differences[index];
    // A difference that exists only in the file or the gateway has no item in the project, so
    // nothing is emitted.
    if (d.itemA.empty()) return;
    emit differenceActivated(d.itemA, d.rowA);
}

}  // namespace korvex::app

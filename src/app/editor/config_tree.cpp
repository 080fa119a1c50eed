/*
 * Shows the editor's item tree in a single-column QTreeWidget and reports user actions as item
 * paths. sync() rebuilds the items or only moves the selection; while it or showSelected runs,
 * syncing_ keeps the widget's own change signals from being reported. A sync called from inside
 * one of the tree's own signals is queued until that signal returns, so items are not deleted
 * under their handler. Renaming works on node items only, through F2, renameCurrent() or a slow
 * double click, which SlowDoubleClick detects and renameTimer_ delays by one double-click
 * interval.
 */
#include "app/editor/config_tree.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <QSet>

#include "app/qt_text.h"

namespace korvex::app {

namespace {

// One shared icon per kind of item.
const QIcon& iconFor(NodeKind kind) {
    // Each icon is built once, on first use, and shared by every item.
    static const QIcon fieldbus(QStringLiteral(":/icons/tree-fieldbus.svg"));
    static const QIcon subnet(QStringLiteral(":/icons/tree-subnet.svg"));
    static const QIcon node(QStringLiteral(":/icons/tree-node.svg"));
    static const QIcon command(QStringLiteral(":/icons/tree-command.svg"));
    static const QIcon none;
    switch (kind) {
        case NodeKind::Fieldbus: return fieldbus;
        case NodeKind::Subnet: return subnet;
        case NodeKind::Node: return node;
        case NodeKind::Command: return command;
        // None gets an empty icon.
        case NodeKind::None: break;
    }
    return none;
}

}  // namespace

ConfigTree::ConfigTree(QWidget* parent)
    : QTreeWidget(parent), slowClick_(QApplication::doubleClickInterval()) {
    setObjectName(QStringLiteral("configTree"));
    setColumnCount(1);
    header()->hide();
    // Long command names widen the column and bring a scroll bar instead of
    // being cut short.
    header()->setStretchLastSection(false);
    // The last section does not stretch, so the column is resized whenever the visible items
    // change.
    connect(this, &QTreeWidget::itemExpanded, this, [this] { resizeColumnToContents(0); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this] { resizeColumnToContents(0); });
    setRootIsDecorated(true);
    setIconSize(QSize(18, 18));
    setFont(QFont(QStringLiteral("Times New Roman"), 12));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // F2 and the slow double click below; never a click on the selected item.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    renameTimer_.setSingleShot(true);
    renameTimer_.setInterval(QApplication::doubleClickInterval());
    // The item is looked up again by its path, and the editor opens only when that item is still
    // current after the wait.
    connect(&renameTimer_, &QTimer::timeout, this, [this] {
        QTreeWidgetItem* item = itemAtPath(renamePath_);
        if (item && item == currentItem()) renameCurrent();
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    setUniformRowHeights(true);

    // syncing_ stops selection changes made by sync() from being reported back to the window.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        if (!syncing_ && current) emitGuarded([&] { emit itemSelected(pathOf(current)); });
    });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (!syncing_ && item) emitGuarded([&] { emit itemSelected(pathOf(item)); });
    });
    // This fires for label edits, and for item changes made during rebuild, which syncing_ filters
    // out.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (!syncing_ && item) emitGuarded([&] { emit itemRenamed(pathOf(item), item->text(0)); });
    });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QTreeWidgetItem* item = itemAt(pos);
        if (item) emit contextMenuAt(pathOf(item), viewport()->mapToGlobal(pos));
    });
}

// Only the outermost call clears emitting_, so a signal emitted inside another one still counts as
// emitting until the first has returned.
template <class F>
void ConfigTree::emitGuarded(F&& f) {
    const bool outer = !emitting_;
    emitting_ = true;
    f();
    if (outer) emitting_ = false;
}

void ConfigTree::sync(const Tree& tree, const ItemPath& selected, bool rebuildItems) {
    if (!emitting_) {
        if (rebuildItems) rebuild(tree);
        showSelected(selected);
        return;
    }
    // The items must outlive the signal that is being handled.
    pendingTree_ = tree;
    pendingSelected_ = selected;
    pendingRebuild_ = pendingRebuild_ || rebuildItems;
    // Only one queued call is outstanding at a time.
    if (pending_) return;
    pending_ = true;
    // The queued call runs after the handler returns; emitting_ is then false, so it takes the
    // direct path.
    QMetaObject::invokeMethod(
        this,
        [this] {
            pending_ = false;
            const bool again = pendingRebuild_;
            pendingRebuild_ = false;
            sync(pendingTree_, pendingSelected_, again);
        },
        Qt::QueuedConnection);
}

QString ConfigTree::textPath(const QTreeWidgetItem* item) {
    QStringList parts;
    for (const QTreeWidgetItem* i = item; i; i = i->parent()) parts.prepend(i->text(0));
    // Joining with QChar(0x1F) turns root "A" with child "B" into "A", separator, "B". Expansion
    // is keyed by text because indexes can shift between rebuilds.
    return parts.join(QChar(0x1F));
}

void ConfigTree::rebuild(const Tree& tree) {
    // Expansion is read from the old items before clear() deletes them.
    QSet<QString> wasExpanded;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->isExpanded()) wasExpanded.insert(textPath(*it));
    // clear() and the new items would otherwise emit selection and change signals.
    syncing_ = true;
    setUpdatesEnabled(false);
    clear();
    // The items are built detached and inserted at once, then opened.
    QList<QTreeWidgetItem*> roots;
    QList<QTreeWidgetItem*> toExpand;
    ItemPath path;
    for (size_t i = 0; i < tree.size(); ++i) {
        path.assign(1, static_cast<int>(i));
        roots.append(makeItem(tree[i], tree, path, QString(), wasExpanded, toExpand));
    }
    addTopLevelItems(roots);
    // Items are expanded only after they are inserted into the widget.
    for (QTreeWidgetItem* item : toExpand) item->setExpanded(true);
    resizeColumnToContents(0);
    setUpdatesEnabled(true);
    syncing_ = false;
}

QTreeWidgetItem* ConfigTree::makeItem(const TreeItem& item, const Tree& tree, ItemPath& path,
                                      const QString& parentTextPath, const QSet<QString>& wasExpanded,
                                      QList<QTreeWidgetItem*>& toExpand) {
    auto* w = new QTreeWidgetItem;
    const QString text = fromUtf8(item.text);
    w->setText(0, text);
    // Below the roots the depth tells the kind; roots are classified by the core.
    const NodeKind kind = path.size() == 1 ? classifyItem(tree, path)
                                           : (path.size() == 2 ? NodeKind::Node : NodeKind::Command);
    w->setIcon(0, iconFor(kind));
    // Only node items can be edited, which is what limits renaming to nodes.
    if (kind == NodeKind::Node) w->setFlags(w->flags() | Qt::ItemIsEditable);
    const QString textPath = parentTextPath.isEmpty() ? text : parentTextPath + QChar(0x1F) + text;
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(item.children.size()));
    for (size_t i = 0; i < item.children.size(); ++i) {
        // Pushing and popping the index keeps path pointing at the child being built.
        path.push_back(static_cast<int>(i));
        children.append(makeItem(item.children[i], tree, path, textPath, wasExpanded, toExpand));
        path.pop_back();
    }
    w->addChildren(children);
    if (item.expanded || wasExpanded.contains(textPath)) toExpand.append(w);
    return w;
}

// The iterator visits every item, collapsed ones too. Each width is the indentation times the
// depth plus one when the root is decorated, plus the delegate's width: indentation 20, depth 2
// gives 60 plus the text.
int ConfigTree::preferredWidth() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    for (QTreeWidgetItemIterator it(const_cast<ConfigTree*>(this)); *it; ++it) {
        int depth = 0;
        for (const QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
        const QModelIndex index = indexFromItem(*it);
        const int text = itemDelegateForIndex(index)->sizeHint(option, index).width();
        widest = std::max(widest, indentation() * (depth + (rootIsDecorated() ? 1 : 0)) + text);
    }
    // The frame counts on both sides, and room is kept for the vertical scroll bar.
    return widest + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

bool ConfigTree::renameCurrent() {
    QTreeWidgetItem* item = currentItem();
    // Returns false when nothing is current or the item is not a node.
    if (!item || !(item->flags() & Qt::ItemIsEditable)) return false;
    scrollToItem(item);
    editItem(item, 0);
    return true;
}

// The style option is set up as for painting so the style reports the same text rectangle that is
// drawn.
bool ConfigTree::onItemText(const QTreeWidgetItem* item, const QPoint& pos) const {
    if (!item) return false;
    const QModelIndex index = indexFromItem(item);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.text = item->text(0);
    option.icon = item->icon(0);
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (!option.icon.isNull()) option.features |= QStyleOptionViewItem::HasDecoration;
    QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    // Only as wide as the text itself, with the style's margins.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // Clamping to the text's width plus margins means a click on blank space to the right of a
    // short label is not on the text.
    text.setWidth(std::min(text.width(), fontMetrics().horizontalAdvance(option.text) + 2 * margin));
    return text.contains(pos);
}

void ConfigTree::mousePressEvent(QMouseEvent* event) {
    // Any press cancels a rename that is still waiting.
    renameTimer_.stop();
    const QPoint pos = event->position().toPoint();
    // The base class moves the selection first, and that can trigger signals that rebuild the
    // tree.
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) {
        // Any button other than the left one breaks a slow double click.
        slowClick_.reset();
        return;
    }
    // The press may have rebuilt the tree (a selection shown anew): the item
    // is looked up again when the editor is due.
    QTreeWidgetItem* item = itemAt(pos);
    const ItemPath path = item ? pathOf(item) : ItemPath{};
    const auto time = static_cast<std::int64_t>(event->timestamp());
    // A rename is scheduled only when slowClick_ reports a slow second click on the text of an
    // editable item.
    if (slowClick_.click(path, time, onItemText(item, pos)) && (item->flags() & Qt::ItemIsEditable)) {
        renamePath_ = path;
        renameTimer_.start();
    }
}

void ConfigTree::mouseDoubleClickEvent(QMouseEvent* event) {
    // A real double click cancels both the waiting rename and the slow-click tracking.
    renameTimer_.stop();
    slowClick_.reset();
    QTreeWidget::mouseDoubleClickEvent(event);
}

QTreeWidgetItem* ConfigTree::itemAtPath(const ItemPath& path) const {
    if (path.empty() || path[0] < 0 || path[0] >= topLevelItemCount()) return nullptr;
    QTreeWidgetItem* item = topLevelItem(path[0]);
    for (size_t i = 1; i < path.size() && item; ++i)
        item = path[i] >= 0 && path[i] < item->childCount() ? item->child(path[i]) : nullptr;
    return item;
}

ItemPath ConfigTree::pathOf(const QTreeWidgetItem* item) {
    ItemPath path;
    // Walking up and prepending each index turns the second child of the first root into {0,1}.
    for (const QTreeWidgetItem* i = item; i; i = i->parent()) {
        const QTreeWidgetItem* p = i->parent();
        path.insert(path.begin(), p ? p->indexOfChild(const_cast<QTreeWidgetItem*>(i))
                                    : i->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(i)));
    }
    return path;
}

void ConfigTree::showSelected(const ItemPath& path) {
    // syncing_ keeps setCurrentItem from reporting the selection back.
    syncing_ = true;
    QTreeWidgetItem* item = itemAtPath(path);
    // The ancestors are opened so the current item can be seen.
    for (QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent()) p->setExpanded(true);
    // A path that matches no item leaves no current item.
    setCurrentItem(item);
    if (item) scrollToItem(item);
    syncing_ = false;
}

}  // namespace korvex::app

/*
 * Builds and runs the main window: a property grid in the centre, tree and prompt panes in docks,
 * menus, a toolbar and a status bar, all driven by QActions keyed by Cmd. Editing goes through
 * EditorCommands over an EditorSession, which holds the undo history. The Tools commands hand the
 * project, the mapping state and the serial or Ethernet target to command functions, then record
 * undo steps and rebuild the views. updateCommandStates recomputes the enabling, the Undo and Redo
 * texts and the title after each change. An application-wide event filter commits a pending grid
 * edit before clicks elsewhere.
 */
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <any>

#include "app/about_dialog.h"
#include "app/compare/compare_command.h"
#include "app/editor/config_tree.h"
#include "app/editor/command_list_dialog.h"
#include "app/editor/editor_commands.h"
#include "app/editor/new_project_dialog.h"
#include "app/editor/prompt_pane.h"
#include "app/editor/property_grid.h"
#include "app/editor/select_command_dialog.h"
#include "app/ethernet/ethernet_commands.h"
#include "app/export_command.h"
#include "app/lock_indicators.h"
#include "app/modbus/test_subnet_command.h"
#include "app/monitor/monitor_commands.h"
#include "app/qt_text.h"
#include "app/transfer/transfer_commands.h"
#include "app/window_layout.h"
#include "compare/gateway_image.h"
#include "editor/document_title.h"
#include "editor/project_variants.h"
#include "io/port_list.h"
#include "io/port_opener.h"
#include "model/kvx_file.h"
#include "model/texts.h"

namespace korvex::app {

namespace {

// The window's size before any remembered layout applies; centredGeometry shrinks it to the
// screen's available area.
constexpr QSize kInitialSize(1440, 768);
constexpr QSize kToolButtonSize(56, 60);  // the narrowest button
// The prompt dock's preferred height, capped at kPromptShareMax of the window's height; for a
// window 768 pixels high the cap is 192, which wins over this value.
constexpr int kPromptHeight = 240;
// The tree pane never takes more than this share of the window's width.
constexpr double kTreeShareMax = 0.45;
// Nor the prompt pane more than this share of its height.
constexpr double kPromptShareMax = 0.25;

// Menu text without the mnemonic marks and the shortcut part, for tips.
QString plainText(const Text& t) {
    QString s = qtext(t);
    // Keeps the text before any tab, then removes parenthesised mnemonics such as "(&F)" and any
    // remaining ampersands, so "&Open\tCtrl+O" becomes "Open".
    s = s.section(QLatin1Char('\t'), 0, 0);
    s.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    s.remove(QLatin1Char('&'));
    return s.trimmed();
}

}  // namespace

// Order matters here: the session exists before the panes, the panes before EditorCommands, which
// takes them, and the event filter and the first updateCommandStates come last, once editor_
// exists.
MainWindow::MainWindow(UiServices& ui, RecentFiles& recent, QWidget* parent)
    : QMainWindow(parent), ui_(ui), recent_(recent), operator_(ui, this) {
    setObjectName(QStringLiteral("mainWindow"));
    session_ = std::make_unique<EditorSession>(project_, operator_);
    // The window owns the system port source and opener; the raw pointers are what the commands
    // use, so setPortSource and setPortOpener can swap them.
    systemPorts_ = std::make_unique<io::SystemPortSource>();
    portSource_ = systemPorts_.get();
    systemOpener_ = std::make_unique<io::SerialPortOpener>();
    portOpener_ = systemOpener_.get();
    setWindowTitle(fromCoreText(documentWindowTitle({})));
    setWindowIcon(QIcon(QStringLiteral(":/icons/korvex.svg")));
    // The usual sizes, made smaller where the screen's available area is smaller
    // (a high scale factor shrinks it in logical pixels), so the whole window,
    // title bar included, is on the screen and can be made to fit.
    // The minimum is what the content needs (the layout's own), so a window
    // remembered at another scale factor can be made as small as it was.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the window assumes an area of exactly the initial size plus
    // kFrameAllowance, so it keeps its usual size.
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kInitialSize + kFrameAllowance);
    setGeometry(centredGeometry(kInitialSize, area));

    grid_ = new PropertyGrid(this);
    setCentralWidget(grid_);
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    createPanes();
    createPaneFocus();

    // editor_ reports each change back through onEditorShown, which updates the status bar and the
    // command states.
    editor_ = std::make_unique<EditorCommands>(EditorPanes{this, tree_, grid_, prompt_}, project_, *session_,
                                               frameFlags_, [this](const Changes& c) { onEditorShown(c); });

    // A click anywhere else first ends a pending edit, so its value is
    // committed before the click takes effect.
    qApp->installEventFilter(this);
    updateCommandStates();
}

MainWindow::~MainWindow() {
    // Removed first, so the application stops passing events to a window that is being destroyed.
    qApp->removeEventFilter(this);
    // The panes report their hiding while the base class tears the window down,
    // after this class's members are gone.
    treeDock_->disconnect(this);
    promptDock_->disconnect(this);
    grid_->disconnect(this);
    tree_->disconnect(this);
}

// ---------------------------------------------------------------- creation

QAction* MainWindow::addCommand(Cmd id, const Text& text, const char* icon, void (MainWindow::*slot)()) {
    auto* a = new QAction(qtext(text), this);
    // The object name is "cmd" followed by the Cmd's numeric value, for example cmd3 for the value
    // 3; the same value is stored as the action's data.
    a->setObjectName(QStringLiteral("cmd%1").arg(static_cast<int>(id)));
    a->setData(static_cast<int>(id));
    // A null icon name leaves the action without an icon; the name "new" loads ":/icons/new.svg".
    if (icon) a->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
    a->setStatusTip(plainText(text));
    // A null slot leaves the connection to the caller, as Exit and RenameNode show.
    if (slot) connect(a, &QAction::triggered, this, slot);
    actions_[id] = a;
    return a;
}

QAction* MainWindow::action(Cmd id) const {
    const auto it = actions_.find(id);
    // Unknown ids give nullptr, and the callers in this file dereference the result, so every id
    // they use must be added in createActions first.
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::createActions() {
    addCommand(Cmd::New, texts::CmdNew, "new", &MainWindow::onNew);
    addCommand(Cmd::Open, texts::CmdOpen, "open", &MainWindow::onOpen);
    addCommand(Cmd::Save, texts::CmdSave, "save", &MainWindow::onSave);
    addCommand(Cmd::SaveAs, texts::CmdSaveAs, nullptr, &MainWindow::onSaveAs);
    addCommand(Cmd::Exit, texts::CmdExit, nullptr, nullptr);
    // Exit closes the window, so closeEvent's save question applies to it too.
    connect(action(Cmd::Exit), &QAction::triggered, this, &QWidget::close);
    addCommand(Cmd::AddNode, texts::CmdAddNode, "add-node", &MainWindow::onAddNode);
    addCommand(Cmd::DeleteNode, texts::CmdDeleteNode, "delete-node", &MainWindow::onDeleteNode);
    addCommand(Cmd::AddCommand, texts::CmdAddCommand, "add-command", &MainWindow::onAddCommand);
    addCommand(Cmd::DeleteCommand, texts::CmdDeleteCommand, "delete-command", &MainWindow::onDeleteCommand);
    addCommand(Cmd::SerialConnection, texts::CmdSerialConnection, nullptr, &MainWindow::onSerialConnection);
    addCommand(Cmd::EthernetConnection, texts::CmdEthernetConnection, nullptr, &MainWindow::onEthernetConnection);
    addCommand(Cmd::Upload, texts::CmdUpload, "upload", &MainWindow::onUpload);
    addCommand(Cmd::Download, texts::CmdDownload, "download", &MainWindow::onDownload);
    addCommand(Cmd::ConflictDetection, texts::CmdConflictDetection, "conflict", &MainWindow::onConflictDetection);
    addCommand(Cmd::ExportExcel, texts::CmdExportExcel, "export", &MainWindow::onExportExcel);
    addCommand(Cmd::Debug, texts::CmdDebug, "debug", &MainWindow::onDebug);
    addCommand(Cmd::CalculateMapping, texts::CmdCalculateMapping, "automap", &MainWindow::onCalculateMapping);
    addCommand(Cmd::EditBaseAddress, texts::CmdEditBaseAddress, "edit-addr", &MainWindow::onEditBaseAddress);
    addCommand(Cmd::CancelBaseAddress, texts::CmdCancelBaseAddress, "cancel-edit", &MainWindow::onCancelBaseAddress);
    addCommand(Cmd::CompareWithFile, texts::MenuCompareWithFile, nullptr, &MainWindow::onCompareWithFile);
    addCommand(Cmd::CompareWithGateway, texts::MenuCompareWithGateway, nullptr, &MainWindow::onCompareWithGateway);
    addCommand(Cmd::TestSubnet, texts::TestSubnetMenu, nullptr, &MainWindow::onTestSubnet);
    addCommand(Cmd::ViewTree, texts::CmdViewTree, nullptr, &MainWindow::onToggleTree)->setCheckable(true);
    addCommand(Cmd::ViewPrompt, texts::CmdViewPrompt, nullptr, &MainWindow::onTogglePrompt)->setCheckable(true);
    addCommand(Cmd::Content, texts::CmdContent, nullptr, &MainWindow::onContent);
    addCommand(Cmd::About, texts::CmdAbout, nullptr, &MainWindow::onAbout);
    addCommand(Cmd::Undo, texts::CmdUndo, nullptr, &MainWindow::onUndo);
    addCommand(Cmd::Redo, texts::CmdRedo, nullptr, &MainWindow::onRedo);
    // F2 is the tree's own key (the grid has its own F2): the menu shows it,
    // the tree acts on it.
    addCommand(Cmd::RenameNode, texts::CmdRenameNode, nullptr, nullptr)->setShortcut(QKeySequence(Qt::Key_F2));
    action(Cmd::RenameNode)->setShortcutContext(Qt::WidgetShortcut);
    connect(action(Cmd::RenameNode), &QAction::triggered, this, [this] { editor_->renameSelectedNode(); });

    // The accelerator table. The menu texts carry their own shortcut part where
    // the menu shows one, so the keys are bound here rather than on the actions.
    const std::pair<QKeySequence, Cmd> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), Cmd::New},
        {QKeySequence(Qt::CTRL | Qt::Key_O), Cmd::Open},
        {QKeySequence(Qt::CTRL | Qt::Key_S), Cmd::Save},
        {QKeySequence(Qt::CTRL | Qt::Key_P), Cmd::SerialConnection},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), Cmd::EthernetConnection},
        {QKeySequence(Qt::CTRL | Qt::Key_U), Cmd::Upload},
        {QKeySequence(Qt::CTRL | Qt::Key_D), Cmd::Download},
        {QKeySequence(Qt::CTRL | Qt::Key_T), Cmd::ConflictDetection},
        {QKeySequence(Qt::CTRL | Qt::Key_E), Cmd::ExportExcel},
        {QKeySequence(Qt::CTRL | Qt::Key_K), Cmd::Debug},
        {QKeySequence(Qt::CTRL | Qt::Key_M), Cmd::CalculateMapping},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), Cmd::Undo},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), Cmd::Redo},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), Cmd::Redo},
    };
    // Each key becomes a QShortcut on the window that triggers its action only while the action is
    // enabled. Two keys may share a command: Ctrl+Y and Ctrl+Shift+Z both trigger Redo.
    for (const auto& [key, id] : keys) {
        auto* shortcut = new QShortcut(key, this);
        QAction* a = action(id);
        // The menu shows the key after a tab where the text does not name it.
        if (!a->text().contains(QLatin1Char('\t')))
            a->setText(a->text() + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
        connect(shortcut, &QShortcut::activated, a, [a] {
            if (a->isEnabled()) a->trigger();
        });
    }
}

void MainWindow::createMenus() {
    fileMenu_ = menuBar()->addMenu(qtext(texts::MenuFile));
    fileMenu_->addAction(action(Cmd::New));
    fileMenu_->addAction(action(Cmd::Open));
    fileMenu_->addAction(action(Cmd::Save));
    fileMenu_->addAction(action(Cmd::SaveAs));
    // The recent files sit between these two separators; rebuildRecentMenu inserts them before
    // exitSeparator_.
    recentSeparator_ = fileMenu_->addSeparator();
    exitSeparator_ = fileMenu_->addSeparator();
    fileMenu_->addAction(action(Cmd::Exit));
    rebuildRecentMenu();

    QMenu* edit = menuBar()->addMenu(qtext(texts::MenuEdit));
    edit->addAction(action(Cmd::Undo));
    edit->addAction(action(Cmd::Redo));
    edit->addSeparator();
    for (Cmd id : {Cmd::AddNode, Cmd::DeleteNode, Cmd::AddCommand, Cmd::DeleteCommand}) edit->addAction(action(id));
    edit->addAction(action(Cmd::RenameNode));
    // The command-list actions commit a pending edit first. They fill their import options with
    // the current PLC blocks and mapping, and rebuild the views afterwards.
    addCommandListActions(
        edit, this, project_, *session_, operator_, [this] { commitPendingEdit(); },
        [this](ImportOptions& o) {
            o.plc = o.blocks = mapping_.plc.active();
            o.mapping = &mapping_.mapping;
        },
        [this] { rebuildFromProject(); });

    QMenu* tools = menuBar()->addMenu(qtext(texts::MenuTools));
    for (Cmd id : {Cmd::SerialConnection, Cmd::EthernetConnection, Cmd::Upload, Cmd::Download,
                   Cmd::ConflictDetection, Cmd::ExportExcel, Cmd::Debug, Cmd::CalculateMapping,
                   Cmd::EditBaseAddress, Cmd::CancelBaseAddress})
        tools->addAction(action(id));
    tools->addSeparator();
    tools->addAction(action(Cmd::CompareWithFile));
    tools->addAction(action(Cmd::CompareWithGateway));
    tools->addSeparator();
    tools->addAction(action(Cmd::TestSubnet));

    QMenu* view = menuBar()->addMenu(qtext(texts::MenuView));
    view->addAction(action(Cmd::ViewTree));
    view->addAction(action(Cmd::ViewPrompt));

    QMenu* help = menuBar()->addMenu(qtext(texts::MenuHelp));
    help->addAction(action(Cmd::Content));
    help->addAction(action(Cmd::About));
}

void MainWindow::rebuildRecentMenu() {
    // Old entries are deleted later, not at once, because the action whose trigger led here may be
    // one of them.
    for (QAction* a : recentActions_) {
        fileMenu_->removeAction(a);
        a->deleteLater();
    }
    recentActions_.clear();
    const QStringList& entries = recent_.entries();
    // An empty list shows a single disabled placeholder entry instead.
    if (entries.isEmpty()) {
        auto* placeholder = new QAction(qtext(texts::CmdRecentFileNone), this);
        placeholder->setEnabled(false);
        recentActions_.append(placeholder);
    }
    for (int i = 0; i < entries.size(); ++i) {
        auto* a = new QAction(recentEntryText(i, entries.at(i)), this);
        a->setData(i);  // the entry's position in the list
        a->setStatusTip(entries.at(i));
        // The index is captured, not the path, so onOpenRecent checks it against the list as it
        // stands when triggered.
        connect(a, &QAction::triggered, this, [this, i] { onOpenRecent(i); });
        recentActions_.append(a);
    }
    // Inserting before exitSeparator_ puts the entries just after recentSeparator_.
    fileMenu_->insertActions(exitSeparator_, recentActions_);
}

void MainWindow::createToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Standard"));
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setMovable(true);
    toolBar_->setFloatable(false);
    toolBar_->setIconSize(QSize(32, 32));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const std::pair<Cmd, Text> buttons[] = {
        {Cmd::New, texts::TbNew},
        {Cmd::Save, texts::TbSave},
        {Cmd::Open, texts::TbOpen},
        {Cmd::AddNode, texts::TbAddNode},
        {Cmd::DeleteNode, texts::TbDeleteNode},
        {Cmd::AddCommand, texts::TbAddCommand},
        {Cmd::DeleteCommand, texts::TbDeleteCommand},
        {Cmd::Upload, texts::TbUpload},
        {Cmd::Download, texts::TbDownload},
        {Cmd::CalculateMapping, texts::TbAutoMap},
        {Cmd::ConflictDetection, texts::TbConflict},
        {Cmd::ExportExcel, texts::TbExport},
        {Cmd::Debug, texts::TbDebug},
        {Cmd::EditBaseAddress, texts::TbEditAddr},
        {Cmd::CancelBaseAddress, texts::TbCancelEdit},
    };
    for (const auto& [id, caption] : buttons) {
        QAction* a = action(id);
        a->setIconText(qtext(caption));
        a->setToolTip(qtext(caption));
        toolBar_->addAction(a);
        if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(a))) {
            // As wide as its caption needs, so every command fits a 1366 pixel
            // wide screen in one row.
            const int captionWidth = button->fontMetrics().horizontalAdvance(button->text()) + 16;
            button->setFixedSize(std::max(kToolButtonSize.width(), captionWidth), kToolButtonSize.height());
            // Named "tb" followed by the Cmd value, matching the action's "cmd" name.
            button->setObjectName(QStringLiteral("tb%1").arg(static_cast<int>(id)));
        }
    }
}

void MainWindow::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    // The lock indicators read greyed while their lock is off (or its state is
    // unknown on this windowing system).
    for (const Text& t : {texts::IndicatorCaps, texts::IndicatorNum, texts::IndicatorScroll}) {
        auto* label = new QLabel(qtext(t), bar);
        label->setObjectName(fromUtf8(t.key));
        label->setEnabled(false);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(70);
        label->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(label);
        lockIndicators_.append(label);
    }
    updateLockIndicators();
    // The message pane shows "Ready" whenever no prompt is shown.
    const QString ready = qtext(texts::StatusReady);
    // Clearing the message makes this handler show "Ready" at once; the repeated signal then
    // carries "Ready", which is not empty, so the handler stops there.
    connect(bar, &QStatusBar::messageChanged, bar, [bar, ready](const QString& message) {
        if (message.isEmpty()) bar->showMessage(ready);
    });
    bar->showMessage(ready);
}

void MainWindow::updateLockIndicators() {
    const std::optional<LockStates> states = readLockStates();
    // No readable state, or a bar without exactly three indicators, leaves the labels as they are.
    if (!states || lockIndicators_.size() != 3) return;
    lockIndicators_[0]->setEnabled(states->caps);
    lockIndicators_[1]->setEnabled(states->num);
    lockIndicators_[2]->setEnabled(states->scroll);
}

void MainWindow::createPanes() {
    // The bottom corners belong to the bottom dock area, so the prompt pane spans the full width,
    // under the tree as well.
    setDockNestingEnabled(false);
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);

    tree_ = new ConfigTree(this);
    treeDock_ = new QDockWidget(qtext(texts::PaneTree), this);
    treeDock_->setObjectName(QStringLiteral("treeDock"));
    treeDock_->setWidget(tree_);
    addDockWidget(Qt::LeftDockWidgetArea, treeDock_);

    prompt_ = new PromptPane(this);
    promptDock_ = new QDockWidget(qtext(texts::PanePrompt), this);
    promptDock_->setObjectName(QStringLiteral("promptDock"));
    promptDock_->setWidget(prompt_);
    addDockWidget(Qt::BottomDockWidgetArea, promptDock_);

    // The tree starts 280 pixels wide; fitTreePane may later size it to its content.
    resizeDocks({treeDock_}, {280}, Qt::Horizontal);
    // A quarter of a small window at most, so the grid keeps most of it.
    resizeDocks({promptDock_}, {std::min(kPromptHeight, static_cast<int>(height() * kPromptShareMax))}, Qt::Vertical);

    // The View actions follow the docks' visibility, whether a dock was hidden from the menu or by
    // its own close button.
    connect(treeDock_, &QDockWidget::visibilityChanged, this,
            [this] { action(Cmd::ViewTree)->setChecked(!treeDock_->isHidden()); });
    connect(promptDock_, &QDockWidget::visibilityChanged, this,
            [this] { action(Cmd::ViewPrompt)->setChecked(!promptDock_->isHidden()); });
    action(Cmd::ViewTree)->setChecked(true);
    action(Cmd::ViewPrompt)->setChecked(true);
}

void MainWindow::createPaneFocus() {
    QWidget::setTabOrder(tree_, grid_);
    QWidget::setTabOrder(grid_, prompt_);
    // The grid asks to leave with a direction, which is handled like F6 or Shift+F6.
    connect(grid_, &PropertyGrid::leaveRequested, this, &MainWindow::focusPane);
    auto* forward = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(forward, &QShortcut::activated, this, [this] { focusPane(true); });
    auto* back = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
    connect(back, &QShortcut::activated, this, [this] { focusPane(false); });
}

void MainWindow::focusPane(bool forward) {
    // Finds which of the three panes holds focus, then asks paneAfter for the next pane in the
    // chosen direction, given which panes are visible; nothing happens when paneAfter gives none.
    QWidget* const panes[kPaneCount] = {tree_, grid_, prompt_};
    const QWidget* focused = QApplication::focusWidget();
    std::optional<Pane> current;
    std::array<bool, kPaneCount> shown{};
    for (int i = 0; i < kPaneCount; ++i) {
        shown[static_cast<size_t>(i)] = panes[i]->isVisible();
        // Focus on a child widget counts as focus on its pane.
        if (focused && (focused == panes[i] || panes[i]->isAncestorOf(focused))) current = static_cast<Pane>(i);
    }
    const std::optional<Pane> next = paneAfter(current, forward, shown);
    if (!next) return;
    QWidget* pane = panes[static_cast<int>(*next)];
    // The prompt pane's focus goes to the page it shows.
    if (pane == prompt_ && prompt_->currentWidget()) pane = prompt_->currentWidget();
    pane->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// ---------------------------------------------------------------- showing

void MainWindow::onEditorShown(const Changes& c) {
    // Why a value was put back when no message box said it; the next stored
    // change clears it.
    if (c.refusal) statusBar()->showMessage(fromProject(c.refusal->text()));
    else if (c.project) statusBar()->clearMessage();
    updateCommandStates();
}

void MainWindow::refreshAll() { editor_->refreshAll(); }

void MainWindow::rebuildFromProject() { editor_->rebuildFromProject(); }

void MainWindow::fitTreePane() {
    // Runs once per window; a restored dock state also counts as fitted, so remembered widths are
    // kept.
    if (treePaneFitted_) return;
    treePaneFitted_ = true;
    // A window 1440 pixels wide lets the tree take at most 648 pixels.
    const int widest = static_cast<int>(width() * kTreeShareMax);
    // The dock's own frame around the tree.
    const int frame = treeDock_->isVisible() ? treeDock_->width() - tree_->width() : 4;
    resizeDocks({treeDock_}, {std::min(widest, tree_->preferredWidth() + std::max(frame, 0))}, Qt::Horizontal);
}

bool MainWindow::restoreLayout(QSettings& settings) {
    const std::optional<RememberedLayout> layout = readRememberedLayout(settings);
    // With nothing remembered, the window stays as built and the result is false.
    if (!layout) return false;
    bool used = false;
    // A geometry from a larger screen or another scale factor is made to fit.
    if (const QRect geometry = fittedGeometry(layout->geometry, availableScreenAreas()); geometry.isValid()) {
        setGeometry(geometry);
        used = true;
    }
    // A restored dock state brings the remembered pane sizes, so the tree is not fitted again, and
    // the sizes are capped when the window is first shown.
    if (!layout->panes.isEmpty() && restoreState(layout->panes)) {
        treePaneFitted_ = true;
        panesToFit_ = true;
        used = true;
    }
    // The View checks are set from the restored docks, because restoreState may hide one of them.
    action(Cmd::ViewTree)->setChecked(!treeDock_->isHidden());
    action(Cmd::ViewPrompt)->setChecked(!promptDock_->isHidden());
    if (layout->maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
        used = true;
    }
    // True when any part of the remembered layout was applied.
    return used;
}

void MainWindow::fitRestoredPanes() {
    // Remembered pane sizes keep to the shares a new window gives them, so the
    // grid keeps most of a smaller window.
    panesToFit_ = false;
    const int tree = fittedPaneSize(treeDock_->width(), width(), kTreeShareMax);
    // Panes are only ever shrunk: a size already within its share is left alone.
    if (tree < treeDock_->width()) resizeDocks({treeDock_}, {tree}, Qt::Horizontal);
    const int prompt = fittedPaneSize(promptDock_->height(), height(), kPromptShareMax);
    if (prompt < promptDock_->height()) resizeDocks({promptDock_}, {prompt}, Qt::Vertical);
}

void MainWindow::saveLayout(QSettings& settings) const {
    RememberedLayout layout;
    // normalGeometry is the window's size when not maximized, so a window saved while maximized
    // restores to its previous normal size when un-maximized.
    layout.geometry = normalGeometry();
    layout.maximized = isMaximized();
    layout.panes = saveState();
    writeRememberedLayout(settings, layout);
}

void MainWindow::updateCommandStates() {
    // Copies the session's selection flags and undo state into frameFlags_, which commandEnabling
    // combines with the project to enable each action.
    const ViewState& s = session_->state();
    frameFlags_.canAddNode = s.canAddNode;
    frameFlags_.canDeleteNode = s.canDeleteNode;
    frameFlags_.canAddCommand = s.canAddCommand;
    frameFlags_.canDeleteCommand = s.canDeleteCommand;
    // The mapping state's cancelBaseEnabled stands for an active base-address edit.
    frameFlags_.baseAddressEditActive = mapping_.plc.cancelBaseEnabled;
    frameFlags_.canUndo = session_->canUndo();
    frameFlags_.canRedo = session_->canRedo();
    const CommandEnabling e = commandEnabling(project_, frameFlags_);
    const std::pair<Cmd, bool> states[] = {
        {Cmd::AddNode, e.addNode},
        {Cmd::DeleteNode, e.deleteNode},
        {Cmd::AddCommand, e.addCommand},
        {Cmd::DeleteCommand, e.deleteCommand},
        {Cmd::SerialConnection, e.serialConnection},
        {Cmd::EthernetConnection, e.ethernetConnection},
        {Cmd::Upload, e.upload},
        {Cmd::Download, e.download},
        {Cmd::ConflictDetection, e.conflictDetection},
        {Cmd::ExportExcel, e.exportExcel},
        {Cmd::Debug, e.debug},
        {Cmd::CalculateMapping, e.calculateMapping},
        {Cmd::EditBaseAddress, e.editBaseAddress},
        {Cmd::CancelBaseAddress, e.cancelBaseAddress},
        {Cmd::Undo, e.undo},
        {Cmd::Redo, e.redo},
    };
    for (const auto& [id, on] : states) action(id)->setEnabled(on);
    action(Cmd::RenameNode)->setEnabled(session_->canRenameNode());
    // Undo and Redo name the step they take.
    action(Cmd::Undo)->setText(e.undo ? fromProject(formatText(texts::CmdUndoStep.text, {session_->undoName()}))
                                      : qtext(texts::CmdUndo));
    action(Cmd::Redo)->setText(e.redo ? fromProject(formatText(texts::CmdRedoStep.text, {session_->redoName()}))
                                      : qtext(texts::CmdRedo));
    // The title bar names the document and marks it while it is modified.
    setWindowTitle(fromCoreText(documentWindowTitle(toPathBytes(documentPath_))));
    setWindowModified(project_.modified);
}

void MainWindow::commitPendingEdit() { editor_->commitPendingEdit(); }

SelectCommandDialog* MainWindow::selectCommandDialog() const { return editor_->selectCommandDialog(); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Watches events for every widget in the application: lock-key releases in this window, its
    // activation, its first show after a restored layout, and mouse presses while the grid's value
    // editor is open.
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock) updateLockIndicators();
    } else if (event->type() == QEvent::WindowActivate && watched == this) {
        updateLockIndicators();
    } else if (event->type() == QEvent::Show && watched == this && panesToFit_) {
        // Pane sizes are capped once the window has its real size, and only once, because
        // fitRestoredPanes clears panesToFit_.
        fitRestoredPanes();
    }
    if (event->type() == QEvent::MouseButtonPress && grid_ && grid_->editOpen()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Presses inside this window or one of its panes, docked or floating.
        QWidget* top = widget ? widget->window() : nullptr;
        // A floating dock is a window of its own, so a press in it counts when its parent is this
        // window.
        const bool ours = top == this || (qobject_cast<QDockWidget*>(top) && top->parentWidget() == this);
        // Only left presses outside the value editor and its children end the edit.
        if (ours && mouse->button() == Qt::LeftButton && widget != grid_->valueEdit() &&
            !grid_->valueEdit()->isAncestorOf(widget))
            grid_->finishEdit();
    }
    // The filter itself consumes nothing; every event is passed on to the base class.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showError(const Message& message) { operator_.showMessage(message, Icon::Warning); }

// Shown when a serial command reports CommandEnd::NotBuilt.
void MainWindow::notAvailable() {
    BoxRequest request;
    request.title = qtext(texts::AppShortName);
    request.text = qtext(texts::CommandNotAvailable);
    request.icon = BoxIcon::Information;
    request.buttons = {qtext(texts::AppButtonOk)};
    ui_.messageBox(this, request);
}

// ---------------------------------------------------------------- lifecycle

void MainWindow::newProject() { newProject(kDefaultProjectKind); }

void MainWindow::newProject(std::int32_t kind) {
    project_.loadedFromFile = false;
    project_.modified = false;
    project_.fileVersion = kNewProjectFileVersion;
    resetToDefaults(project_, projectKindOrDefault(kind));
    // Resets the project in place; the default node is added only for the first new project in
    // this window's lifetime.
    if (!defaultNodeAdded_) {
        addDefaultNode(project_);
        defaultNodeAdded_ = true;
    }
    documentPath_.clear();
    frameFlags_.mappingToolsEnabled = true;
    // Serial ports are listed again for the new project's device kind.
    enumerateSerialPorts();
    session_->initialUpdate();
    refreshAll();
    fitTreePane();
}

bool MainWindow::openFile(const QString& path) {
    // A failed open shows the error and leaves documentPath_ and the recent list unchanged.
    if (const auto error = openProject(toPathBytes(path), project_, session_->plcAddressing())) {
        showError(*error);
        return false;
    }
    // The absolute path is stored, so the recent list and the title name a file the same way
    // wherever it was opened from.
    documentPath_ = QFileInfo(path).absoluteFilePath();
    frameFlags_.mappingToolsEnabled = true;
    recent_.add(documentPath_);
    rebuildRecentMenu();
    session_->initialUpdate();
    refreshAll();
    fitTreePane();
    return true;
}

bool MainWindow::saveTo(const QString& path, bool adoptPath) {
    if (const auto error = writeProject(toPathBytes(path), project_, session_->plcAddressing())) {
        showError(*error);
        return false;
    }
    session_->markSaved();
    statusBar()->showMessage(fromCoreText(documentSavedMessage(toPathBytes(path)).text()));
    // A false adoptPath is the save made from confirmDiscard: the file is written and marked
    // saved, but the document path and the recent list stay as they were.
    if (adoptPath) {
        documentPath_ = QFileInfo(path).absoluteFilePath();
        recent_.add(documentPath_);
        rebuildRecentMenu();
    }
    updateCommandStates();
    return true;
}

QString MainWindow::askSavePath() {
    // Without a document path, the suggested name is the short application name plus the project
    // extension.
    const QString suggested =
        documentPath_.isEmpty() ? qtext(texts::AppShortName) + qtext(texts::ProjectExtension) : documentPath_;
    return withProjectExtension(ui_.saveFileName(this, qtext(texts::FileDialogFilter), suggested));
}

bool MainWindow::confirmDiscard() {
    if (!project_.modified) return true;
    BoxRequest request;
    request.title = qtext(texts::SaveConfigurationTitle);
    request.text = qtext(texts::ConfigurationChanged);
    request.icon = BoxIcon::Question;
    request.buttons = {qtext(texts::SaveConfigYes), qtext(texts::SaveConfigNo), qtext(texts::SaveConfigCancel)};
    request.defaultButton = 0;
    // Escape counts as Cancel, at index 2; the default button is Save, at index 0.
    request.escapeButton = 2;
    switch (ui_.messageBox(this, request)) {
        case 0: {
            // Saved to the chosen file; cancelling the file dialog or a failed
            // write keeps everything as it was.
            const QString path = askSavePath();
            return !path.isEmpty() && saveTo(path, false);
        }
        case 1: return true;
        // Cancel, Escape or any other answer keeps the project and stops the caller.
        default: return false;
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The pending grid edit is committed first, so it counts in the modified flag that the
    // question reads.
    commitPendingEdit();
    if (confirmDiscard()) {
        // Dialogs the editor keeps open are closed before the close is accepted.
        editor_->closeDialogs();
        // A comparison beside the window would keep the program running.
        if (compareWindow_) compareWindow_->close();
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::onNew() {
    commitPendingEdit();
    // The variant first: cancelling it leaves everything as it was.
    const std::optional<int> kind = ui_.chooseProjectKind(this, rememberedProjectKind());
    if (!kind) return;
    // The chosen kind is remembered even when the discard question is then cancelled.
    rememberProjectKind(*kind);
    if (!confirmDiscard()) return;
    newProject(*kind);
}

void MainWindow::onOpen() {
    commitPendingEdit();
    if (!confirmDiscard()) return;
    const QString path = ui_.openFileName(this, qtext(texts::FileDialogFilter));
    if (!path.isEmpty()) openFile(path);
}

void MainWindow::onOpenRecent(int index) {
    commitPendingEdit();
    // The index dates from when the menu was built, so it is checked against the current list
    // before use.
    if (index < 0 || index >= recent_.entries().size()) return;
    const QString path = recent_.entries().at(index);
    if (!confirmDiscard()) return;
    // A recent file that fails to open is removed from the list.
    if (!openFile(path)) {
        recent_.remove(path);
        rebuildRecentMenu();
    }
}

void MainWindow::onSave() {
    commitPendingEdit();
    // A project that has never been saved goes through Save As.
    if (documentPath_.isEmpty()) {
        onSaveAs();
        return;
    }
    saveTo(documentPath_, true);
}

void MainWindow::onSaveAs() {
    commitPendingEdit();
    const QString path = askSavePath();
    if (!path.isEmpty()) saveTo(path, true);
}

// ---------------------------------------------------------------- editing

void MainWindow::onAddNode() { editor_->addNodeFromMenu(); }
void MainWindow::onDeleteNode() { editor_->deleteNodeFromMenu(); }
void MainWindow::onAddCommand() { editor_->addCommand(); }
void MainWindow::onDeleteCommand() { editor_->deleteCommandFromMenu(); }

// ---------------------------------------------------------------- tools

SerialCommandContext MainWindow::serialContext() {
    return SerialCommandContext{this,      ui_,          operator_,   project_,
                                mapping_,  serialPorts_, *portSource_, *portOpener_};
}

void MainWindow::onSerialConnection() {
    commitPendingEdit();
    runSerialConnection(serialContext());
}

void MainWindow::onEthernetConnection() { runEthernetConnection(this, ethernetTarget_); }

void MainWindow::onUpload() {
    commitPendingEdit();
    // Projects of device kind 4 go through the Ethernet upload windows; all others go through the
    // serial upload command.
    if (project_.deviceKind == 4) {
        // The copy taken before the upload goes to recordUpload, so a single undo step restores
        // it.
        const Project before = project_;
        if (runEthernetUpload(this, project_, ethernetTarget_, operator_)) {
            session_->recordUpload(before);
            rebuildFromProject();
        }
        return;
    }
    Project before = project_;
    const CommandEnd end = runUploadCommand(serialContext(), [this, &before] {
        // The gateway's configuration replaces the project. Each upload in the
        // window is a step of its own, and leaves the modified flag as it was.
        session_->recordUpload(before);
        // The baseline moves forward after each upload, so undo after the next upload in the same
        // window returns only to this state.
        before = project_;
        rebuildFromProject();
    });
    // NotBuilt is reported to the user with the command-not-available box.
    if (end == CommandEnd::NotBuilt) notAvailable();
}

void MainWindow::onDownload() {
    commitPendingEdit();
    if (project_.deviceKind == 4) {
        // The state is captured before the checks, which may repair mappings. It is recorded as a
        // Calculate Mapping step whatever happens, and recordToolStep decides whether that step
        // marks the project modified.
        const ToolBefore before = toolBefore();
        runEthernetDownload(this, project_, mapping_, ethernetTarget_, operator_);
        afterMappingCommand(texts::StepCalculateMapping, before);
        return;
    }
    // On the serial path, a step is recorded and the views rebuilt only when the download changed
    // addresses.
    bool changed = false;
    const ToolBefore before = toolBefore();
    const CommandEnd end = runDownloadCommand(serialContext(), remoteConfigAllowed_, changed);
    if (changed) {
        // The automatic mapping repaired overlapping addresses.
        recordToolStep(texts::StepCalculateMapping, before);
        session_->setPlcAddressing(mapping_.plc.active());
        rebuildFromProject();
    }
    if (end == CommandEnd::NotBuilt) notAvailable();
}

void MainWindow::addSerialPorts(const QStringList& paths) {
    for (const QString& path : paths)
        if (const auto device = serial::typedDevicePath(toPathBytes(path)))
            serial::addPort(serialPorts_.addedPorts, *device);
}

void MainWindow::setPortSource(serial::PortSource* source) {
    // A null source puts the system's port list back.
    portSource_ = source ? source : systemPorts_.get();
}

void MainWindow::enumerateSerialPorts() {
    serial::enumerateSerialPorts(serialPorts_, *portSource_, project_.deviceKind);
}

void MainWindow::setPortOpener(serial::PortOpener* opener) {
    // A null opener puts back the serial port opener the window owns.
    portOpener_ = opener ? opener : systemOpener_.get();
}

void MainWindow::onDebug() {
    commitPendingEdit();
    runDebugCommand(DebugCommandContext{serialContext(), ethernetTarget_, udpSocketFactory(), documentPath_});
}

void MainWindow::onTestSubnet() {
    commitPendingEdit();
    runTestSubnetCommand(serialContext());
}

void MainWindow::onConflictDetection() {
    commitPendingEdit();
    // Conflict detection is always recorded against the state captured before it, because it may
    // change addresses.
    const ToolBefore before = toolBefore();
    runConflictDetection(this, project_, mapping_, operator_);
    afterMappingCommand(texts::StepConflictDetection, before);
}

void MainWindow::onExportExcel() {
    commitPendingEdit();
    runExportExcel(this, ui_, project_, mapping_.plc.plcAddressMode);
}

void MainWindow::onCalculateMapping() {
    commitPendingEdit();
    const ToolBefore before = toolBefore();
    // A calculation that reports failure records no step and leaves the views as they are.
    if (runCalculateMapping(project_, mapping_, operator_)) afterMappingCommand(texts::StepCalculateMapping, before);
}

void MainWindow::onEditBaseAddress() {
    commitPendingEdit();
    const ToolBefore before = toolBefore();
    if (runEditBaseAddressCommand(this, project_, mapping_, operator_))
        afterMappingCommand(texts::StepEditBaseAddress, before);
}

void MainWindow::onCancelBaseAddress() {
    commitPendingEdit();
    const ToolBefore before = toolBefore();
    runCancelBaseAddress(project_, mapping_);
    afterMappingCommand(texts::StepCancelBaseAddress, before);
}

std::vector<std::uint8_t> MainWindow::savedForm() const {
    // The exact bytes a save would write, compared before and after a tool to tell whether the
    // file changed.
    return projectFileBytes(project_, mapping_.plc.active());
}

// A snapshot of the file bytes, the project and the PLC state, taken before a tool runs.
MainWindow::ToolBefore MainWindow::toolBefore() const { return ToolBefore{savedForm(), project_, mapping_.plc}; }

bool MainWindow::recordToolStep(const Text& step, const ToolBefore& before) {
    // A step when the addresses or the PLC mode changed; it marks the project
    // modified only when the file it saves changed (a base-address edit shows
    // the same file's addresses in another form).
    const bool fileChanged = savedForm() != before.savedForm;
    const bool modeChanged = before.plc.plcAddressMode != mapping_.plc.plcAddressMode ||
                             before.plc.cancelBaseEnabled != mapping_.plc.cancelBaseEnabled;
    // The PLC states before and after travel with the step as std::any frames, so afterHistoryStep
    // can put the mode back on undo and redo.
    session_->recordStep(step.str(), before.project, std::any(before.plc), std::any(mapping_.plc),
                         fileChanged || modeChanged, fileChanged);
    return fileChanged;
}

void MainWindow::afterMappingCommand(const Text& step, const ToolBefore& before) {
    // Addressing is updated first, so the recorded step and the rebuilt views both use the tool's
    // PLC mode.
    session_->setPlcAddressing(mapping_.plc.active());
    // Recalculated or defaulted addresses are edits like any other: their step
    // marks the project modified, so closing asks before dropping them.
    recordToolStep(step, before);
    rebuildFromProject();
}

void MainWindow::onUndo() {
    editor_->undo();
    afterHistoryStep();
}

void MainWindow::onRedo() {
    editor_->redo();
    afterHistoryStep();
}

void MainWindow::afterHistoryStep() {
    // A step of a mapping tool puts the PLC mode back with the addresses.
    if (const auto* plc = std::any_cast<PlcState>(&session_->restoredFrame())) {
        mapping_.plc = *plc;
        session_->setPlcAddressing(mapping_.plc.active());
        rebuildFromProject();
    }
    updateCommandStates();
}

// ---------------------------------------------------------------- view and help

void MainWindow::onToggleTree() { treeDock_->setVisible(treeDock_->isHidden()); }
// Toggles according to the dock's hidden state; visibilityChanged then updates the View check.
void MainWindow::onTogglePrompt() { promptDock_->setVisible(promptDock_->isHidden()); }

void MainWindow::onContent() {
    // When offline, the help page is not tried, and a warning says the network is disconnected.
    if (ui_.isOnline()) {
        if (!ui_.openUrl(QUrl(qtext(texts::ProductPage)))) {
            // Why, and the address to open by hand.
            const Text& why = ui_.hasLauncher() ? texts::HelpLauncherFailed : texts::HelpNoLauncher;
            operator_.showMessage(
                Message{texts::HelpOpenFailedWhy, {texts::HelpOpenFailed.str(), why.str(), texts::ProductPage.str()}});
        }
        return;
    }
    operator_.showMessage(Message{texts::NetworkDisconnected, {}}, Icon::Warning);
}

void MainWindow::onAbout() {
    // open shows the dialog window-modal and returns at once; the dialog deletes itself when
    // closed.
    auto* about = new AboutDialog(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

void MainWindow::onCompareWithFile() {
    commitPendingEdit();
    showComparison(runCompareWithFile(this, ui_, operator_, project_, session_->plcAddressing()));
}

void MainWindow::onCompareWithGateway() {
    commitPendingEdit();
    const auto show = [this](const CompareResult& result) { showComparison(showGatewayComparison(this, result)); };
    // Projects that use the Ethernet transfer compare through the Ethernet path with the stored
    // target; all others go through the serial command.
    if (usesEthernetTransfer(project_)) {
        runCompareWithEthernetGateway(this, project_, mapping_.plc.active(), ethernetTarget_, operator_, show);
        return;
    }
    if (runCompareWithGateway(serialContext(), show) == CommandEnd::NotBuilt) notAvailable();
}

void MainWindow::showComparison(CompareWindow* window) {
    // A null window means there is nothing to show.
    if (!window) return;
    // Only one comparison window is kept: a new one closes the previous one.
    if (compareWindow_ && compareWindow_ != window) compareWindow_->close();
    compareWindow_ = window;
    // Activating a difference selects its item and row in the editor, and brings this window
    // forward when that works.
    connect(window, &CompareWindow::differenceActivated, this, &MainWindow::selectItemAndRow);
}

void MainWindow::selectItemAndRow(const ItemPath& item, int row) {
    if (editor_->selectItemAndRow(item, row)) activateWindow();
}

bool MainWindow::selectPath(const QString& utf8Path) { return editor_->selectPath(utf8Path); }

}  // namespace korvex::app

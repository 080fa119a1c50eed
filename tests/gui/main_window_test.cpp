// End-to-end paths through the real main window: the editing rules themselves
// are covered by the editor core's tests; these check that the window shows
// what the session computes and routes what the user does. Start-up, the tools,
// Help and the desktop files are in startup_and_tools_test.cpp.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <sys/stat.h>

#include "app/editor/config_tree.h"
#include "app/editor/prompt_pane.h"
#include "app/editor/property_grid.h"
#include "app/editor/select_command_dialog.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/recent_files.h"
#include "main_window_fixture.h"
#include "model/kvx_file.h"
#include "model/texts.h"
#include "scripted_ui.h"

using namespace korvex;
using namespace korvex::app;

Q_DECLARE_METATYPE(korvex::app::Cmd)

class MainWindowTest : public QObject, protected MainWindowFixture {
    Q_OBJECT

private slots:
    // QTest calls init before every test function, and once more for each data row, so each run
    // starts with a fresh scripted UI, an empty recent-file list and a new temporary folder. The
    // window itself is built only when the test calls openWindow.
    void init() { setUp(); }
    // Runs after every test function and data row. tearDown clears the modified flag before
    // destroying the window, so destruction never puts a save question to the scripted UI once the
    // test's queued answers are used up.
    void cleanup() { tearDown(); }

    // ---- the frame ----

    void startsWithNewProjectTreeAndGrid() {
        // openWindow calls newProject, so every check below is against the default project's tree
        // and grid.
        MainWindow& w = openWindow();
        // windowTitle returns the raw title, so Qt's "[*]" modified-marker placeholder is still in
        // the string even while the project is unmodified.
        QCOMPARE(w.windowTitle(), QStringLiteral("Untitled[*] - Korvex"));
        // The minimum is 1050 x 700 where the screen has room, else the screen's
        // available area (window_layout_test checks several screens).
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        // The test passes in one of two ways: the minimum is exactly 1050 x 700, or it is smaller
        // than the available area in both width and height.
        QVERIFY(w.minimumSize() == QSize(1050, 700) ||
                (w.minimumSize().width() < room.width() && w.minimumSize().height() < room.height()));
        // The default tree has exactly two roots, checked here by position: "Fieldbus" first, then
        // "Subnet".
        QCOMPARE(w.tree()->topLevelItemCount(), 2);
        QCOMPARE(w.tree()->topLevelItem(0)->text(0), QStringLiteral("Fieldbus"));
        QCOMPARE(w.tree()->topLevelItem(1)->text(0), QStringLiteral("Subnet"));
        // childTexts resolves the path through the session and then the tree, and it returns an
        // empty list when the path is not found. The comparison therefore also proves that the
        // path exists.
        QCOMPARE(childTexts(w, QStringLiteral("Subnet")), QStringList{QStringLiteral("Node-1")});
        QCOMPARE(childTexts(w, QStringLiteral("Subnet/Node-1")),
                 (QStringList{QStringLiteral("Read Holding Registers"), QStringLiteral("Preset Multiple Registers")}));
        // The first root is selected and shown.
        QCOMPARE(w.tree()->currentItem(), w.tree()->topLevelItem(0));
        // Row 0 of the Fieldbus grid holds the protocol type. Its value column holds the default
        // project's protocol.
        QCOMPARE(cell(w, 0, 0), QStringLiteral("Type of Protocol"));
        QCOMPARE(cell(w, 0, 1), QStringLiteral("PROFIBUS"));
        // A command selected: its rows and colours as the session computed them.
        QVERIFY(select(w, QStringLiteral("Subnet/Node-1/Read Holding Registers")));
        QCOMPARE(w.tree()->currentItem()->text(0), QStringLiteral("Read Holding Registers"));
        // Every one of the kGridRowCount rows is compared with the session's row. Labels go
        // through fromUtf8 and values through fromProject, so both text conversions are exercised.
        for (int r = 0; r < kGridRowCount; ++r) {
            const GridRow& row = w.session().row(r);
            QCOMPARE(cell(w, r, 0), fromUtf8(row.label));
            QCOMPARE(cell(w, r, 1), fromProject(row.value));
            // Both sides of the comparison are booleans. Grey rows must have the (200, 200, 200)
            // background, and non-grey rows must not have it.
            QCOMPARE(w.grid()->item(r, 1)->background().color() == QColor(200, 200, 200), row.grey);
        }
        // The grid columns share the view's width.
        const int width = w.grid()->viewport()->width();
        // A one-pixel tolerance allows for rounding when the width is split. For example, a
        // 701-pixel viewport split into 350 + 350 leaves a gap of 1 and still passes.
        QVERIFY(qAbs(w.grid()->columnWidth(0) + w.grid()->columnWidth(1) - width) <= 1);
    }

    void menusAndToolBarCarryTheCommands() {
        MainWindow& w = openWindow();
        // The action text carries the "(&N)" mnemonic, then a tab and the shortcut. The string is
        // compared verbatim.
        QCOMPARE(w.action(Cmd::New)->text(), QStringLiteral("New(&N)\tCtrl+N"));
        // The inner spaces are part of the expected text, so any change to the command's spacing
        // fails this line.
        QCOMPARE(w.action(Cmd::AddNode)->text(), QStringLiteral("Add    Node"));
        // The command's own text, then its key as the menu shows it.
        QCOMPARE(w.action(Cmd::SerialConnection)->text(), QStringLiteral("Serial Connection \tCtrl+P"));
        // The trailing space is expected too, because the text is compared exactly.
        QCOMPARE(w.action(Cmd::About)->text(), QStringLiteral("About "));
        const QList<QAction*> buttons = w.toolBar()->actions();
        // actions() lists every entry added to the bar in order, so the count of 15 and index 9
        // both depend on the toolbar's full layout.
        QCOMPARE(buttons.size(), 15);
        QCOMPARE(buttons.first()->iconText(), QStringLiteral("New"));
        QCOMPARE(buttons.at(9)->iconText(), QStringLiteral("AutoMap"));
        QCOMPARE(buttons.last()->iconText(), QStringLiteral("Cancel Edit"));
    }

    void paneTogglesFollowVisibility() {
        MainWindow& w = openWindow();
        // The prompt pane starts visible, so its toggle starts checked. The action's checked state
        // must follow the dock's visibility.
        QAction* toggle = w.action(Cmd::ViewPrompt);
        QVERIFY(toggle->isChecked());
        toggle->trigger();
        QVERIFY(w.promptDock()->isHidden());
        QVERIFY(!toggle->isChecked());
        // A grid click does not bring the hidden pane back.
        QVERIFY(select(w, QStringLiteral("Subnet")));
        // On "Subnet", row 0's value cell is the protocol drop-down. A grid click normally feeds
        // the prompt pane, but it must not show the pane again.
        clickCell(w, 0, 1);
        QVERIFY(w.promptDock()->isHidden());
        // A second trigger shows the dock again and checks the action.
        toggle->trigger();
        QVERIFY(!w.promptDock()->isHidden());
        QVERIFY(toggle->isChecked());
    }

    // ---- editing through the grid ----

    void editBoxCommitsOnEnter() {
        MainWindow& w = openWindow();
        QVERIFY(select(w, QStringLiteral("Subnet")));
        // rowOfLabel returns -1 when no row has this exact label, range text included, hence the
        // check below.
        const int row = rowOfLabel(w, QStringLiteral("Response Timeout(5-60000ms)"));
        QVERIFY(row >= 0);
        clickCell(w, row, 1);
        // A click in the value column opens the edit box, already holding the stored default of
        // "300".
        QVERIFY(w.grid()->editOpen());
        QVERIFY(w.grid()->valueEdit()->isVisible());
        QCOMPARE(w.grid()->valueEdit()->text(), QStringLiteral("300"));
        // The help text of the clicked row is shown.
        QCOMPARE(w.prompt()->helpText(), fromProject(w.session().promptText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(!w.prompt()->helpText().isEmpty());
        // Selecting all first makes keyClicks replace the old value instead of inserting into it.
        w.grid()->valueEdit()->selectAll();
        QTest::keyClicks(w.grid()->valueEdit(), QStringLiteral("750"));
        // Return commits the edit. The value is stored in the model as the string "750" and shown
        // in the cell.
        QTest::keyClick(w.grid()->valueEdit(), Qt::Key_Return);
        QVERIFY(!w.grid()->editOpen());
        QCOMPARE(w.project().subnet(0).responseTimeout, std::string("750"));
        QCOMPARE(cell(w, row, 1), QStringLiteral("750"));
    }

    void refusedValueShowsMessageAndKeepsModel() {
        MainWindow& w = openWindow();
        QVERIFY(select(w, QStringLiteral("Subnet")));
        const int row = rowOfLabel(w, QStringLiteral("Response Timeout(5-60000ms)"));
        clickCell(w, row, 1);
        w.grid()->valueEdit()->selectAll();
        // 70000 is above the 60000 upper bound named in the row's label.
        QTest::keyClicks(w.grid()->valueEdit(), QStringLiteral("70000"));
        QTest::keyClick(w.grid()->valueEdit(), Qt::Key_Return);
        // Exactly one message box is expected: the out-of-range text, with the row label as its
        // argument. The model and the cell both keep 300.
        QCOMPARE(ui_->boxTexts(),
                 QStringList{qtext(Message{texts::ValueOutOfRange, {"Response Timeout(5-60000ms)"}})});
        QCOMPARE(w.project().subnet(0).responseTimeout, std::string("300"));
        QCOMPARE(cell(w, row, 1), QStringLiteral("300"));
    }

    void refusalWithoutMessageShowsTheReasonInTheStatusBar() {
        MainWindow& w = openWindow();
        QVERIFY(select(w, QStringLiteral("Subnet/Node-1/Read Holding Registers")));
        // Row 4 of the command grid is picked by position, not by label.
        clickCell(w, 4, 1);  // "Mapping Address(HEX)"
        QVERIFY(w.grid()->editOpen());
        w.grid()->valueEdit()->selectAll();
        QTest::keyClicks(w.grid()->valueEdit(), QStringLiteral("xyz"));
        QTest::keyClick(w.grid()->valueEdit(), Qt::Key_Return);
        // Here the refusal raises no message box. Its reason goes only to the status bar.
        QVERIFY(ui_->boxTexts().isEmpty());
        QCOMPARE(w.statusBar()->currentMessage(), qtext(Message{texts::RefusedMappingAddressForm, {"xyz"}}));
        QCOMPARE(cell(w, 4, 1), QStringLiteral("0H"));
        // The refused value leaves the project unmodified. The cell still shows "0H".
        QVERIFY(!w.project().modified);
        // The next stored value clears it.
        clickCell(w, 4, 1);
        w.grid()->valueEdit()->selectAll();
        QTest::keyClicks(w.grid()->valueEdit(), QStringLiteral("10"));
        QTest::keyClick(w.grid()->valueEdit(), Qt::Key_Return);
        // The model stores the typed "10" as given, with no "H" like the one shown in the cell
        // before.
        QCOMPARE(w.project().subnet(0).commands[0].mappingAddress, std::string("10"));
        // Once a value is accepted, the status bar returns to the ready text.
        QCOMPARE(w.statusBar()->currentMessage(), qtext(texts::StatusReady));
    }

    void clickElsewhereCommitsPendingEdit() {
        MainWindow& w = openWindow();
        QVERIFY(select(w, QStringLiteral("Subnet")));
        const int row = rowOfLabel(w, QStringLiteral("Scan Rate(1-255)"));
        clickCell(w, row, 1);
        QVERIFY(w.grid()->editOpen());
        w.grid()->valueEdit()->selectAll();
        QTest::keyClicks(w.grid()->valueEdit(), QStringLiteral("20"));
        // A click on the tree's "Fieldbus" item: the edit is committed first,
        // then the click selects the item.
        QTreeWidgetItem* fieldbus = w.tree()->topLevelItem(0);
        // The tree is clicked while the edit box is open with "20" typed and no Return pressed.
        QTest::mouseClick(w.tree()->viewport(), Qt::LeftButton, {}, w.tree()->visualItemRect(fieldbus).center());
        // The typed value reached the model through the click alone.
        QCOMPARE(w.project().subnet(0).scanRate, std::string("20"));
        QCOMPARE(w.tree()->currentItem(), fieldbus);
        QCOMPARE(cell(w, 0, 0), QStringLiteral("Type of Protocol"));
    }

    void dropDownCommitsChoiceAndFollowsProtocol() {
        MainWindow& w = openWindow();
        QVERIFY(select(w, QStringLiteral("Subnet")));
        QVERIFY(w.action(Cmd::CalculateMapping)->isEnabled());
        QVERIFY(w.action(Cmd::ConflictDetection)->isEnabled());
        // Row 0 on "Subnet" opens a drop-down list rather than an edit box.
        clickCell(w, 0, 1);  // "Protocols Mode"
        QVERIFY(w.grid()->listOpen());
        ValueCombo* combo = w.grid()->valueCombo();
        QCOMPARE(combo->itemText(0), QStringLiteral("Modbus Master"));
        const int slave = combo->findText(QStringLiteral("Modbus Slave"));
        QVERIFY(slave >= 0);
        // The choice is made by emitting the combo's activated signal with the entry's index,
        // without opening its pop-up.
        emit combo->activated(slave);
        QVERIFY(!w.grid()->listOpen());
        QCOMPARE(w.project().subnet(0).protocolMode, std::string("Modbus Slave"));
        // Changing the protocol mode marks the project modified.
        QVERIFY(w.project().modified);
        // The branch of a subnet that is not "Modbus Master" shows no nodes, and
        // the mapping tools follow subnet 1's protocol.
        QVERIFY(childTexts(w, QStringLiteral("Subnet")).isEmpty());
        QVERIFY(!w.action(Cmd::CalculateMapping)->isEnabled());
        QVERIFY(!w.action(Cmd::ConflictDetection)->isEnabled());
    }

    void dropDownLosingFocusCommitsNothing() {
        MainWindow& w = openWindow();
        QVERIFY(select(w, QStringLiteral("Subnet")));
        const int row = rowOfLabel(w, QStringLiteral("Parity Check"));
        clickCell(w, row, 1);
        QVERIFY(w.grid()->listOpen());
        // focusLost is ValueCombo's own signal. Emitting it closes the list and hides the combo
        // without storing anything.
        emit w.grid()->valueCombo()->focusLost();
        QVERIFY(!w.grid()->listOpen());
        QVERIFY(!w.grid()->valueCombo()->isVisible());
        // The default parity "None" is kept, and the project stays unmodified.
        QCOMPARE(w.project().subnet(0).masterParity, std::string("None"));
        QVERIFY(!w.project().modified);
    }

    void escapeInTheEditBoxKeepsTheStoredValue() {
        MainWindow& w = openWindow();
        QVERIFY(select(w, QStringLiteral("Subnet/Node-1/Read Holding Registers")));
        const int row = rowOfLabel(w, QStringLiteral("Starting Address"));
        QVERIFY(row >= 0);
        const QString stored = cell(w, row, 1);
        clickCell(w, row, 1);
        QVERIFY(w.grid()->editOpen());
        w.grid()->valueEdit()->selectAll();
        QTest::keyClicks(w.grid()->valueEdit(), QStringLiteral("99"));
        // Escape closes the edit box and throws away the typed "99".
        QTest::keyClick(w.grid()->valueEdit(), Qt::Key_Escape);
        QVERIFY(!w.grid()->editOpen());
        QVERIFY(!w.grid()->valueEdit()->isVisible());
        // The click elsewhere that used to commit the typed text commits nothing.
        QTreeWidgetItem* fieldbus = w.tree()->topLevelItem(0);
        // A click elsewhere after Escape must not commit the discarded text.
        QTest::mouseClick(w.tree()->viewport(), Qt::LeftButton, {}, w.tree()->visualItemRect(fieldbus).center());
        QCOMPARE(w.tree()->currentItem(), fieldbus);
        QCOMPARE(QString::fromStdString(w.project().subnet(0).commands[0].startAddress), stored);
        QVERIFY(!w.project().modified);
        // No message box was raised on the way.
        QVERIFY(ui_->boxes.isEmpty());
        // The cell opens again with the stored value, and Enter still commits.
        QVERIFY(select(w, QStringLiteral("Subnet/Node-1/Read Holding Registers")));
        clickCell(w, row, 1);
        // The reopened box holds the stored value, not the discarded "99".
        QCOMPARE(w.grid()->valueEdit()->text(), stored);
        w.grid()->valueEdit()->selectAll();
        QTest::keyClicks(w.grid()->valueEdit(), QStringLiteral("99"));
        QTest::keyClick(w.grid()->valueEdit(), Qt::Key_Return);
        QCOMPARE(w.project().subnet(0).commands[0].startAddress, std::string("99"));
    }

    void escapeInTheListKeepsTheStoredValue_data() {
        // Two rows: Escape sent to the combo itself, or sent to its pop-up view after moving the
        // highlight.
        QTest::addColumn<bool>("inPopup");
        QTest::newRow("in the list") << false;
        QTest::newRow("in its pop-up, after moving the highlight") << true;
    }

    void escapeInTheListKeepsTheStoredValue() {
        QFETCH(bool, inPopup);
        MainWindow& w = openWindow();
        QVERIFY(select(w, QStringLiteral("Subnet")));
        const int row = rowOfLabel(w, QStringLiteral("Parity Check"));
        clickCell(w, row, 1);
        QVERIFY(w.grid()->listOpen());
        ValueCombo* combo = w.grid()->valueCombo();
        // The pop-up's keys go to its list view (the offscreen platform cannot
        // keep a pop-up open, so the keys are sent to the view directly).
        QWidget* target = inPopup ? static_cast<QWidget*>(combo->view()) : combo;
        // Moving the highlight first shows that a highlighted entry is not stored when Escape
        // follows.
        if (inPopup) QTest::keyClick(target, Qt::Key_Down);
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!w.grid()->listOpen());
        QVERIFY(!combo->isVisible());
        QCOMPARE(w.project().subnet(0).masterParity, std::string("None"));
        QVERIFY(!w.project().modified);
    }

    // ---- moving around ----

    void newSelectionShowsTheGridFromItsFirstRow() {
        MainWindow& w = openWindow();
        QVERIFY(select(w, QStringLiteral("Subnet")));
        QScrollBar* bar = w.grid()->verticalScrollBar();
        // The Subnet grid is taller than its view, so scrolling to the maximum gives a real offset
        // for the reset check to undo.
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        // A click on the node: its only row is in sight.
        const auto node = w.session().findItem("Subnet/Node-1");
        QVERIFY(node);
        QTreeWidgetItem* item = w.tree()->itemAtPath(*node);
        // The parent is expanded and the item scrolled into view so that visualItemRect gives a
        // visible rectangle for the mouse click.
        item->parent()->setExpanded(true);
        w.tree()->scrollToItem(item);
        QTest::mouseClick(w.tree()->viewport(), Qt::LeftButton, {}, w.tree()->visualItemRect(item).center());
        QCOMPARE(w.session().selectedItem(), *node);
        // After the new selection, the scroll bar is back at 0 and row 0 is the first row in view.
        QCOMPARE(bar->value(), 0);
        QCOMPARE(w.grid()->rowAt(0), 0);
        // The node's grid has a single row, the slave address.
        QCOMPARE(cell(w, 0, 0), QStringLiteral("Slave Address(1-247)"));
    }

    void selectionSurvivesToolsThatRebuildTheTree_data() {
        QTest::addColumn<Cmd>("command");
        QTest::addColumn<QStringList>("answers");
        // Each tool is given the answer for the message box it raises while it runs: Cancel for
        // the conflict view, Yes for automatic mapping.
        QTest::newRow("conflict view") << Cmd::ConflictDetection << QStringList{qtext(texts::AppButtonCancel)};
        QTest::newRow("automatic mapping") << Cmd::CalculateMapping << QStringList{qtext(texts::AppButtonYes)};
    }

    void selectionSurvivesToolsThatRebuildTheTree() {
        QFETCH(Cmd, command);
        QFETCH(QStringList, answers);
        MainWindow& w = openWindow();
        const QString path = QStringLiteral("Subnet/Node-1/Preset Multiple Registers");
        QVERIFY(select(w, path));
        // Answers are queued before the trigger, because the tool asks its question during the
        // trigger call.
        for (const QString& a : answers) ui_->buttons.enqueue(a);
        // The conflict view is modal: it is closed as soon as it shows.
        QTimer closer;
        // The timer fires from inside the modal dialog's event loop while trigger blocks. It
        // rejects whichever modal dialog is active. Using the timer as the connection's context
        // ties the lambda's lifetime to the timer.
        connect(&closer, &QTimer::timeout, &closer, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        });
        closer.start(20);
        w.action(command)->trigger();
        // The timer is stopped once trigger returns, so it cannot reject dialogs later in the
        // test.
        closer.stop();
        // After the tree is rebuilt, the session's selection resolves to the same path as before.
        QCOMPARE(QString::fromStdString(w.session().pathText(w.session().selectedItem())), path);
        QCOMPARE(w.tree()->currentItem()->text(0), QStringLiteral("Preset Multiple Registers"));
        // Row 1 reading "Function Code" with value "16" shows the grid is for the Preset Multiple
        // Registers command.
        QCOMPARE(cell(w, 1, 0), QStringLiteral("Function Code"));
        QCOMPARE(cell(w, 1, 1), QStringLiteral("16"));
    }

    // ---- nodes and commands ----

    void addNodeAndCommandsThroughMenuAndDialog() {
        MainWindow& w = openWindow();
        QVERIFY(select(w, QStringLiteral("Fieldbus")));
        // Add Node is disabled on "Fieldbus" and enabled on "Subnet".
        QVERIFY(!w.action(Cmd::AddNode)->isEnabled());
        QVERIFY(select(w, QStringLiteral("Subnet")));
        QVERIFY(w.action(Cmd::AddNode)->isEnabled());
        w.action(Cmd::AddNode)->trigger();
        // The new node is appended after "Node-1" with the name "New Node".
        QCOMPARE(childTexts(w, QStringLiteral("Subnet")),
                 (QStringList{QStringLiteral("Node-1"), QStringLiteral("New Node")}));
        QCOMPARE(w.project().subnet(0).nodeCount, 2);

        QVERIFY(select(w, QStringLiteral("Subnet/New Node")));
        QVERIFY(w.action(Cmd::AddCommand)->isEnabled());
        w.action(Cmd::AddCommand)->trigger();
        // trigger returns while the dialog is still visible, so the window's pointer to the dialog
        // can be checked and driven.
        SelectCommandDialog* dialog = w.selectCommandDialog();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->list()->count(), 8);
        QCOMPARE(dialog->list()->item(0)->text(), QStringLiteral("01 Read Coil Status"));
        // Double clicks add one command each; the dialog stays open.
        QListWidget* list = dialog->list();
        // Positions 0 and 7 are the first and last of the eight entries.
        for (int position : {0, 7}) {
            QListWidgetItem* item = list->item(position);
            const QPoint at = list->visualItemRect(item).center();
            // A real double click: press and release, then the double-click press.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        }
        QVERIFY(dialog->isVisible());
        QCOMPARE(childTexts(w, QStringLiteral("Subnet/New Node")),
                 (QStringList{QStringLiteral("Read Coil Status"), QStringLiteral("Preset Multiple Registers")}));
        // The count is per subnet: Node-1's two commands plus the two just added.
        QCOMPARE(w.project().subnet(0).commandCount, 4);
        QVERIFY(w.project().modified);
        dialog->close();

        // Delete Command on the new command's item.
        QVERIFY(select(w, QStringLiteral("Subnet/New Node/Read Coil Status")));
        QVERIFY(w.action(Cmd::DeleteCommand)->isEnabled());
        w.action(Cmd::DeleteCommand)->trigger();
        // Deleting one command leaves three in the subnet and one under "New Node".
        QCOMPARE(w.project().subnet(0).commandCount, 3);
        QCOMPARE(childTexts(w, QStringLiteral("Subnet/New Node")), QStringList{QStringLiteral("Preset Multiple Registers")});
    }

    void selectCommandWorksFromTheKeyboard() {
        MainWindow& w = openWindow();
        QVERIFY(select(w, QStringLiteral("Subnet/Node-1")));
        w.action(Cmd::AddCommand)->trigger();
        SelectCommandDialog* dialog = w.selectCommandDialog();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->hint()->text(), qtext(texts::DlgSelectCommandHint));
        QVERIFY(dialog->hint()->isVisible());
        // The hint must stay on a single line.
        QVERIFY(!dialog->hint()->wordWrap());
        QCOMPARE(dialog->addButton()->text(), QStringLiteral("&Add"));
        QCOMPARE(dialog->closeButton()->text(), QStringLiteral("Close"));
        QListWidget* list = dialog->list();
        // Enter adds the highlighted command, once.
        list->setFocus();
        // Row 2, the third entry, is highlighted before Return.
        list->setCurrentRow(2);
        QTest::keyClick(list, Qt::Key_Return);
        // "Add" adds the newly highlighted one.
        QTest::keyClick(list, Qt::Key_Down);
        dialog->addButton()->click();
        QVERIFY(dialog->isVisible());
        // section(' ', 1) keeps everything after the first space. For example, "01 Read Coil
        // Status" becomes "Read Coil Status", matching the name the tree shows.
        const QString third = list->item(2)->text().section(QLatin1Char(' '), 1);
        const QString fourth = list->item(3)->text().section(QLatin1Char(' '), 1);
        // Exactly two commands are added: one for Return and one for Add, each once.
        QCOMPARE(childTexts(w, QStringLiteral("Subnet/Node-1")),
                 (QStringList{QStringLiteral("Read Holding Registers"), QStringLiteral("Preset Multiple Registers"), third,
                              fourth}));
        // Escape, like "Close", closes the dialog.
        QTest::keyClick(list, Qt::Key_Escape);
        // The check is retried until it passes, because the window's dialog pointer may clear only
        // after later events are processed.
        QTRY_VERIFY(!w.selectCommandDialog());
    }

    void treeMenuCopiesAndPastesNode() {
        MainWindow& w = openWindow();
        // Right click on the node: its menu, enabled by the session.
        const auto node = w.session().findItem("Subnet/Node-1");
        QVERIFY(node);
        // Emitting the tree's signal with the item's path and a global point makes the window
        // build its context menu, found by the object name "treeMenu".
        emit w.tree()->contextMenuAt(*node, w.mapToGlobal(QPoint(20, 20)));
        QMenu* menu = w.findChild<QMenu*>(QStringLiteral("treeMenu"));
        QVERIFY(menu);
        QStringList enabled;
        // Only enabled entries are collected, so the expected list describes the session's
        // enabling rules for a node item.
        for (QAction* a : menu->actions())
            if (a->isEnabled()) enabled.append(a->text());
        QCOMPARE(enabled, (QStringList{QStringLiteral("Add Node"), QStringLiteral("Delete Node"),
                                       QStringLiteral("Add Command"), QStringLiteral("Copy Node")}));
        // Index 4 is the menu position of Copy Node. Disabled entries also occupy positions, so
        // the index counts them too.
        menu->actions().at(4)->trigger();  // Copy Node
        menu->close();
        // Processing events lets the closed menu go away before the next right click.
        QCoreApplication::processEvents();

        const auto subnet = w.session().findItem("Subnet");
        QVERIFY(subnet);
        emit w.tree()->contextMenuAt(*subnet, w.mapToGlobal(QPoint(20, 20)));
        menu = w.findChild<QMenu*>(QStringLiteral("treeMenu"));
        QVERIFY(menu);
        // Position 5 is checked by its text before it is used.
        QAction* paste = menu->actions().at(5);
        QCOMPARE(paste->text(), QStringLiteral("Paste Node"));
        QVERIFY(paste->isEnabled());
        paste->trigger();
        menu->close();
        // The pasted node gets the name "New Node" but keeps the copied node's two commands.
        QCOMPARE(childTexts(w, QStringLiteral("Subnet")), (QStringList{QStringLiteral("Node-1"), QStringLiteral("New Node")}));
        QCOMPARE(childTexts(w, QStringLiteral("Subnet/New Node")),
                 (QStringList{QStringLiteral("Read Holding Registers"), QStringLiteral("Preset Multiple Registers")}));
        // The subnet's command count rises from 2 to 4.
        QCOMPARE(w.project().subnet(0).commandCount, 4);
    }

    void renameNodeByLabelEdit() {
        MainWindow& w = openWindow();
        const auto path = w.session().findItem("Subnet/Node-1");
        QVERIFY(path);
        QTreeWidgetItem* item = w.tree()->itemAtPath(*path);
        // Setting the text directly raises the tree's item-changed notification, the path a
        // finished label edit takes.
        item->setText(0, QStringLiteral("Pump station"));  // what the label editor does
        // Events are processed so the rename reaches the project before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(w.project().subnet(0).nodes[0].name, std::string("Pump station"));
        QCOMPARE(childTexts(w, QStringLiteral("Subnet")), QStringList{QStringLiteral("Pump station")});
        // Other items keep their text.
        w.tree()->topLevelItem(0)->setText(0, QStringLiteral("Renamed"));
        QCoreApplication::processEvents();
        // A root item's label change is undone, so only node names can be renamed.
        QCOMPARE(w.tree()->topLevelItem(0)->text(0), QStringLiteral("Fieldbus"));
    }

    // ---- the close prompt and the questions before New and Open ----

    void closePrompt_data() {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("saveName");  // "-": the save dialog is cancelled
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<bool>("written");

        // Columns in order: modified, queued buttons, save path, whether close succeeds, number of
        // boxes, whether saved.kvx exists.
        QTest::newRow("unmodified closes without asking") << false << QStringList{} << "-" << true << 0 << false;
        QTest::newRow("no closes without saving") << true << QStringList{noButton()} << "-" << true << 1 << false;
        QTest::newRow("cancel stays open") << true << QStringList{cancelButton()} << "-" << false << 1 << false;
        QTest::newRow("yes then cancelled file dialog stays open")
            << true << QStringList{yesButton()} << "-" << false << 1 << false;
        QTest::newRow("yes with a file saves and closes")
            << true << QStringList{yesButton()} << "saved" << true << 1 << true;
        // Two boxes are expected: the save question, then the failure to write the path in a
        // folder that does not exist.
        QTest::newRow("yes with an unwritable path stays open")
            << true << QStringList{yesButton()} << "missing/dir/x.kvx" << false << 2 << false;
    }

    void closePrompt() {
        QFETCH(bool, modified);
        QFETCH(QStringList, buttons);
        QFETCH(QString, saveName);
        QFETCH(bool, closes);
        QFETCH(int, boxes);
        QFETCH(bool, written);

        MainWindow& w = openWindow();
        // makeModified adds a node, so a saved file has two nodes in subnet 1.
        if (modified) makeModified(w);
        for (const QString& b : buttons) ui_->buttons.enqueue(b);
        // With "-", no save path is queued. The file dialog gets no path and counts as cancelled.
        if (saveName != QStringLiteral("-")) ui_->savePaths.enqueue(tempPath(saveName));

        // close() returns whether the window accepted the close.
        QCOMPARE(w.close(), closes);
        QCOMPARE(ui_->boxes.size(), boxes);
        if (boxes > 0) {
            // Only the first box is checked: the save question with its title, text and three
            // buttons.
            QCOMPARE(ui_->boxes.first().title, QStringLiteral("Save Configuration"));
            QCOMPARE(ui_->boxes.first().text, QStringLiteral("Configuration has been changed, save it or not?"));
            QCOMPARE(ui_->boxes.first().buttons,
                     (QStringList{QStringLiteral("Yes (&Y)"), QStringLiteral("No (&N)"), QStringLiteral("Cancel")}));
        }
        const QString savedPath = tempPath(QStringLiteral("saved.kvx"));
        // The row's name is "saved" with no extension. The file appears as saved.kvx only in the
        // row that writes it.
        QCOMPARE(QFile::exists(savedPath), written);
        if (written) {
            Project reread;
            // openProject returns false on success, the same convention writeProject uses in the
            // fixture.
            QVERIFY(!openProject(toPathBytes(savedPath), reread));
            QCOMPARE(reread.subnet(0).nodeCount, 2);
            // Saving from the prompt does not adopt the path.
            QVERIFY(w.documentPath().isEmpty());
        }
        // A window that stays open still holds its unsaved changes.
        if (!closes) QVERIFY(w.project().modified || saveName == QStringLiteral("saved"));
    }

    void newAndOpenAskBeforeDiscarding_data() {
        QTest::addColumn<Cmd>("command");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("New, cancel keeps the project") << Cmd::New << cancelButton() << false;
        QTest::newRow("New, no discards") << Cmd::New << noButton() << true;
        QTest::newRow("New, yes then cancelled file dialog keeps") << Cmd::New << yesButton() << false;
        QTest::newRow("Open, cancel keeps the project") << Cmd::Open << cancelButton() << false;
        QTest::newRow("Open, no discards") << Cmd::Open << noButton() << true;
    }

    void newAndOpenAskBeforeDiscarding() {
        QFETCH(Cmd, command);
        QFETCH(QString, button);
        QFETCH(bool, replaced);
        // writeKindFile(0, ...) writes a default project of kind 0. Opening it must replace the
        // window's project, whose kind is 3.
        const QString other = writeKindFile(0, QStringLiteral("devicenet.kvx"));
        MainWindow& w = openWindow();
        makeModified(w);
        ui_->buttons.enqueue(button);
        // An open path is queued in every row. For New, or when the answer stops the command, it
        // is never taken.
        ui_->openPaths.enqueue(other);
        w.action(command)->trigger();
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes.first().text, qtext(texts::ConfigurationChanged));
        if (!replaced) {
            QCOMPARE(w.project().subnet(0).nodeCount, 2);
            QCOMPARE(w.project().deviceKind, 3);
            // When the project is kept, the open file dialog was never shown.
            QCOMPARE(ui_->openDialogs, 0);
            return;
        }
        if (command == Cmd::New) {
            // The second New of a run gives subnet 1 no node.
            QCOMPARE(w.project().subnet(0).nodeCount, 0);
            QVERIFY(!w.project().modified);
        } else {
            QCOMPARE(w.project().deviceKind, 0);
            QCOMPARE(w.tree()->topLevelItem(0)->text(0), QStringLiteral("Fieldbus"));
            // The opened kind-0 project shows "DeviceNet" as its protocol in the Fieldbus grid.
            QCOMPARE(cell(w, 0, 1), QStringLiteral("DeviceNet"));
        }
    }

    void failedOpenKeepsTheOpenProject() {
        // The file holds arbitrary text that the core cannot read as a project.
        const QString bad = tempPath(QStringLiteral("bad.kvx"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a project");
        f.close();
        MainWindow& w = openWindow();
        makeModified(w);
        ui_->buttons.enqueue(noButton());
        ui_->openPaths.enqueue(bad);
        w.action(Cmd::Open)->trigger();
        // Two boxes: the save question, answered No, then the unexpected-format message.
        QCOMPARE(ui_->boxes.size(), 2);
        QCOMPARE(ui_->boxes.last().text, qtext(texts::UnexpectedFileFormat));
        // The failed open leaves the modified project in place, with its added node still in the
        // model and the tree.
        QCOMPARE(w.project().subnet(0).nodeCount, 2);
        QCOMPARE(childTexts(w, QStringLiteral("Subnet")), (QStringList{QStringLiteral("Node-1"), QStringLiteral("New Node")}));
        // The document path stays empty because nothing was opened.
        QVERIFY(w.documentPath().isEmpty());
    }

    void saveAsAppendsExtensionAndFailedSaveKeepsDocument() {
        MainWindow& w = openWindow();
        // "plant" has no extension, so the document is saved as plant.kvx.
        ui_->savePaths.enqueue(tempPath(QStringLiteral("plant")));
        w.action(Cmd::SaveAs)->trigger();
        const QString saved = tempPath(QStringLiteral("plant.kvx"));
        QCOMPARE(w.documentPath(), saved);
        QVERIFY(QFile::exists(saved));
        // The saved path becomes the first entry of the recent-file list.
        QCOMPARE(recent_->entries().value(0), saved);
        // The file's bytes are read once, and an empty array is returned if the file cannot be
        // opened. They are compared later to show the failed save left the file alone.
        const QByteArray before = [&] {
            QFile f(saved);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        makeModified(w);
        // The folder does not exist, so the second Save As must fail.
        ui_->savePaths.enqueue(tempPath(QStringLiteral("no/such/folder/x.kvx")));
        w.action(Cmd::SaveAs)->trigger();
        // The failure shows one box. The document path stays at plant.kvx and the project stays
        // modified.
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(w.documentPath(), saved);
        QVERIFY(w.project().modified);
        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);

        // Save goes to the document's path without asking.
        w.action(Cmd::Save)->trigger();
        QCOMPARE(ui_->saveDialogs, 2);
        QVERIFY(!w.project().modified);
    }

    // Save goes through the core's file rules: through a symbolic link the file
    // behind it is written and the link kept; a pipe in the chosen place is
    // refused with its message and the document keeps its own path.
    void saveThroughALinkAndOntoAPipe() {
        // writeKindFile writes a kind-0 project into the file behind the link.
        const QString behind = writeKindFile(0, QStringLiteral("behind.kvx"));
        const QString link = tempPath(QStringLiteral("link.kvx"));
        // The link target is relative, so it resolves inside the same temporary folder as the
        // link.
        QVERIFY(QFile::link(QStringLiteral("behind.kvx"), link));
        MainWindow& w = openWindow();
        ui_->savePaths.enqueue(link);
        w.action(Cmd::SaveAs)->trigger();
        // No box is raised, and the link is still a symbolic link after the save.
        QVERIFY(ui_->boxes.isEmpty());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(w.documentPath(), link);
        Project reread;
        QVERIFY(!openProject(toPathBytes(behind), reread));
        // behind.kvx held kind 0, and the window's new project has kind 3, as
        // newAndOpenAskBeforeDiscarding checks. Equal kinds here show the file behind the link was
        // rewritten with the window's project.
        QCOMPARE(reread.deviceKind, w.project().deviceKind);

        const QString pipe = tempPath(QStringLiteral("pipe.kvx"));
        // mkfifo creates a named pipe at the chosen path and returns 0 on success.
        QCOMPARE(::mkfifo(toPathBytes(pipe).c_str(), 0644), 0);
        makeModified(w);
        ui_->savePaths.enqueue(pipe);
        w.action(Cmd::SaveAs)->trigger();
        // The refusal message names the pipe's full path.
        QCOMPARE(ui_->boxTexts(), QStringList{pipe + QStringLiteral(" is a device, a pipe or a socket, not a regular file.")});
        QCOMPARE(w.documentPath(), link);
        QVERIFY(w.project().modified);
        // The pipe is left in place and is still not a regular file.
        QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    }

    void withProjectExtension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension") << "/tmp/plant" << "/tmp/plant.kvx";
        QTest::newRow("kvx kept") << "/tmp/plant.kvx" << "/tmp/plant.kvx";
        QTest::newRow("other extension kept") << "/tmp/plant.bak" << "/tmp/plant.bak";
        // A dot only in a folder name does not count as an extension, so ".kvx" is still appended.
        QTest::newRow("dot in folder only") << "/tmp/v1.5/plant" << "/tmp/v1.5/plant.kvx";
        // An empty path, as from a cancelled dialog, comes back empty.
        QTest::newRow("cancelled") << "" << "";
    }

    void withProjectExtension() {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        // The app:: qualifier calls the free function instead of this test slot of the same name.
        QCOMPARE(app::withProjectExtension(typed), saved);
    }
};

// runWindowTest selects the offscreen platform unless one is set, points settings and data at a
// private temporary folder, and builds the QApplication before running the tests.
int main(int argc, char** argv) {
    MainWindowTest test;
    return runWindowTest(test, argc, argv);
}

#include "main_window_test.moc"

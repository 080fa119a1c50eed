// The window driven from the keyboard alone: moving in the property grid,
// opening, committing and cancelling its editors, leaving it with Tab and
// cycling the panes with F6; and File > New asking for the gateway variant.
// Every key goes to the widget that has the focus, as a typist's would.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "app/editor/new_project_dialog.h"
#include "app/editor/prompt_pane.h"
#include "app/window_layout.h"
#include "editor/project_variants.h"
#include "main_window_fixture.h"

using namespace korvex;
using namespace korvex::app;

namespace {

// The tree path that every case using the main window's grid selects; rows are then found by label
// with rowOfLabel, so they do not rest on fixed row numbers.
const QString kCommand = QStringLiteral("Subnet/Node-1/Read Holding Registers");

// What a key on the grid opens.
enum class Opens { Nothing, EditBox, List };

}  // namespace

// Lets the Opens enum be a column type: QTest::addColumn<Opens> and QFETCH need it registered as a
// metatype, and the macro has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Opens)

class GridKeyboardTest : public QObject, protected MainWindowFixture {
    Q_OBJECT

    // A key press and release to whatever has the focus.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Keys go to whatever has the focus, not to the grid, so a case fails when the focus went
        // somewhere unexpected. A failed QVERIFY2 here returns from press only, but QTest has
        // already recorded the failure for the calling case.
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target, "nothing has the focus");
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
    // Types one character at a time and looks up the focus before each one, because the first key
    // can open an editor and move the focus into it. For example, typing "120" on the starting
    // address row: '1' opens the edit box on the grid, and '2' and '0' go to the box.
    static void type(const QString& text) {
        for (const QChar c : text) {
            QWidget* target = QApplication::focusWidget();
            QVERIFY(target);
            QTest::keyClicks(target, QString(c));
        }
    }

    // The grid shows the item and has the focus, its current row at `row`.
    void focusGridAt(MainWindow& w, const QString& item, int row) {
        // The grid must hold the focus before keys are pressed, and QTRY_VERIFY waits for the
        // focus change to go through the event loop. setCurrentRow is called last so that the row
        // is not reset by the selection or the focus change.
        QVERIFY(select(w, item));
        w.grid()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(w.grid()->hasFocus());
        w.grid()->setCurrentRow(row);
        // The grid keeps the value column current; every moving and opening case checks this again
        // after its key.
        QCOMPARE(w.grid()->currentIndex().column(), 1);
    }

    int currentRow(MainWindow& w) { return w.grid()->currentIndex().row(); }

    // The last row with a label or value.
    int lastUsedRow(MainWindow& w) {
        // Scans all kGridRowCount rows and keeps the highest non-empty one, so gaps are skipped.
        // If every row is empty, the result is 0. The rows after it are empty, which the "-1" data
        // rows and the "F2 on an empty row" case rely on.
        int last = 0;
        for (int r = 0; r < kGridRowCount; ++r)
            if (!w.session().row(r).empty()) last = r;
        return last;
    }

    // Which pane holds the focus: 0 tree, 1 grid, 2 prompt, -1 none of them.
    int focusedPane(MainWindow& w) {
        // isAncestorOf counts an open edit box or list inside the grid as the grid itself. With no
        // focus widget, or one outside all three panes, the result is -1.
        const QWidget* f = QApplication::focusWidget();
        const QWidget* panes[] = {w.tree(), w.grid(), w.prompt()};
        for (int i = 0; i < 3; ++i)
            if (f && (f == panes[i] || panes[i]->isAncestorOf(f))) return i;
        return -1;
    }

private slots:
    void init() { setUp(); }
    // Resets the remembered project kind so that a choice stored by a File > New case does not
    // leak into later cases, which expect the default kind at their start.
    void cleanup() {
        rememberProjectKind(kDefaultProjectKind);
        tearDown();
    }

    // ---- moving ----

    void keysMoveBetweenRowsInTheValueColumn_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // In "to", and likewise in "from", -1 stands for the last row in use, because that row
        // depends on the selected command.
        QTest::addColumn<int>("to");  // -1: the last row in use
        QTest::newRow("down") << 2 << int(Qt::Key_Down) << 0 << 3;
        QTest::newRow("up") << 2 << int(Qt::Key_Up) << 0 << 1;
        QTest::newRow("up stops at the top") << 0 << int(Qt::Key_Up) << 0 << 0;
        QTest::newRow("home") << 5 << int(Qt::Key_Home) << 0 << 0;
        QTest::newRow("ctrl home") << 5 << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0;
        QTest::newRow("end") << 1 << int(Qt::Key_End) << 0 << -1;
        QTest::newRow("ctrl end") << 1 << int(Qt::Key_End) << int(Qt::ControlModifier) << -1;
        QTest::newRow("down stops at the last row in use") << -1 << int(Qt::Key_Down) << 0 << -1;
        // Page Down stops at the last row in use rather than a page further, because the test also
        // checks that all of the command's rows fit in one page.
        QTest::newRow("page down stops at the last row in use") << 0 << int(Qt::Key_PageDown) << 0 << -1;
        QTest::newRow("page up from the end") << -1 << int(Qt::Key_PageUp) << 0 << 0;
        // With Ctrl held, Down still moves just one row, as plain Down does.
        QTest::newRow("ctrl down") << 2 << int(Qt::Key_Down) << int(Qt::ControlModifier) << 3;
    }

    void keysMoveBetweenRowsInTheValueColumn() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        MainWindow& w = activeWindow();
        QVERIFY(select(w, kCommand));
        // Read after select(), because the rows in use depend on the shown item.
        const int last = lastUsedRow(w);
        // The command's rows fit in one page of the grid.
        QVERIFY(last < w.grid()->viewport()->height() / w.grid()->rowHeight(0));
        focusGridAt(w, kCommand, from < 0 ? last : from);
        press(key, Qt::KeyboardModifiers(modifiers));
        // Every move keeps the value column current and opens no editor.
        QCOMPARE(currentRow(w), to < 0 ? last : to);
        QCOMPARE(w.grid()->currentIndex().column(), 1);
        QVERIFY(!w.grid()->editOpen());
        QVERIFY(!w.grid()->listOpen());
    }

    void aClickOnALabelMakesItsValueCurrent() {
        MainWindow& w = activeWindow();
        QVERIFY(select(w, kCommand));
        // Clicks column 0, the label, of row 4; the current cell becomes that row's value cell,
        // never the label.
        clickCell(w, 4, 0);
        QCOMPARE(currentRow(w), 4);
        QCOMPARE(w.grid()->currentIndex().column(), 1);
    }

    // ---- opening ----

    void keysOpenTheCurrentCellsEditor_data() {
        QTest::addColumn<QString>("label");
        // When key is 0, the case types `typed` instead of pressing a key, so printable keys go
        // through type() and the focus is looked up for each character.
        QTest::addColumn<int>("key");  // 0: type `typed` instead
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Opens>("opens");
        QTest::addColumn<QString>("editText");  // the box's text after the key
        const QString start = qtext(texts::LabelStartingAddress);
        const QString scan = qtext(texts::LabelTypeOfScan);
        const QString grey = qtext(texts::LabelFunctionCode);
        // An empty editText means the box must show the cell's current value, read again after the
        // key, as the check in the case does.
        const QString old;  // the box starts with the cell's value
        QTest::newRow("F2 opens the box with the value") << start << int(Qt::Key_F2) << QString() << Opens::EditBox
                                                         << old;
        QTest::newRow("Enter opens the box") << start << int(Qt::Key_Return) << QString() << Opens::EditBox << old;
        QTest::newRow("Space opens the box") << start << int(Qt::Key_Space) << QString() << Opens::EditBox << old;
        // A digit replaces the value instead of being appended: the box reads just "7".
        QTest::newRow("a digit starts the text") << start << 0 << QStringLiteral("7") << Opens::EditBox
                                                 << QStringLiteral("7");
        QTest::newRow("F2 opens a list") << scan << int(Qt::Key_F2) << QString() << Opens::List << QString();
        QTest::newRow("typing opens a list") << scan << 0 << QStringLiteral("s") << Opens::List << QString();
        // The function code row is grey: neither F2 nor typing opens anything there, and the focus
        // stays on the grid.
        QTest::newRow("F2 on a grey cell") << grey << int(Qt::Key_F2) << QString() << Opens::Nothing << QString();
        QTest::newRow("typing on a grey cell") << grey << 0 << QStringLiteral("5") << Opens::Nothing << QString();
        // An empty label selects the row just after the last row in use.
        QTest::newRow("F2 on an empty row") << QString() << int(Qt::Key_F2) << QString() << Opens::Nothing
                                                << QString();
    }

    void keysOpenTheCurrentCellsEditor() {
        QFETCH(QString, label);
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(Opens, opens);
        QFETCH(QString, editText);
        MainWindow& w = activeWindow();
        QVERIFY(select(w, kCommand));
        const int row = label.isEmpty() ? lastUsedRow(w) + 1 : rowOfLabel(w, label);
        QVERIFY2(row >= 0, qPrintable(label));
        focusGridAt(w, kCommand, row);
        const QString before = cell(w, row, 1);
        // Exactly one of the two ways is used per row, chosen by whether key is 0.
        if (key) press(key);
        else type(typed);
        QCOMPARE(w.grid()->editOpen(), opens == Opens::EditBox);
        QCOMPARE(w.grid()->listOpen(), opens == Opens::List);
        if (opens == Opens::EditBox) {
            QVERIFY(w.grid()->valueEdit()->hasFocus());
            // The edit box is checked for the focus as well as for its text, so that later keys go
            // to it.
            QCOMPARE(w.grid()->valueEdit()->text(), editText.isEmpty() ? cell(w, row, 1) : editText);
        }
        if (opens == Opens::List) QVERIFY(w.grid()->valueCombo()->hasFocus());
        if (opens == Opens::Nothing) QVERIFY(w.grid()->hasFocus());
        // Opening stores nothing.
        QCOMPARE(cell(w, row, 1), before);
        // Opening an editor alone must not mark the project modified.
        QVERIFY(!w.project().modified);
    }

    // ---- committing and cancelling ----

    void enterCommitsAndMovesToTheNextRowThatTakesInput() {
        MainWindow& w = activeWindow();
        // The lambda selects the command before the row is looked up by label; select's result is
        // not checked here.
        const int start = [&] {
            select(w, kCommand);
            return rowOfLabel(w, qtext(texts::LabelStartingAddress));
        }();
        focusGridAt(w, kCommand, start);
        type(QStringLiteral("120"));
        // Return commits the typed text to the project and to the cell, then moves the current row
        // on.
        press(Qt::Key_Return);
        QCOMPARE(w.project().subnet(0).commands[0].startAddress, std::string("120"));
        QCOMPARE(cell(w, start, 1), QStringLiteral("120"));
        QVERIFY(w.project().modified);
        QVERIFY(!w.grid()->editOpen());
        QVERIFY(w.grid()->hasFocus());
        // The next row is whatever the session's nextEditableRow gives, so rows that take no input
        // are skipped.
        QCOMPARE(currentRow(w), w.session().nextEditableRow(start));

        // A list: Enter opens it, Enter again takes the shown entry and moves on.
        const int scan = rowOfLabel(w, qtext(texts::LabelTypeOfScan));
        w.grid()->setCurrentRow(scan);
        // Keypad Enter opens the list here, just as Return does.
        press(Qt::Key_Enter);
        QVERIFY(w.grid()->listOpen());
        // Starting from the list's first entry, one Down lands on the second, which the check
        // below expects to be the slow scan.
        press(Qt::Key_Down);  // the list's second entry
        press(Qt::Key_Return);
        QVERIFY(!w.grid()->listOpen());
        QCOMPARE(w.project().subnet(0).commands[0].scanType, texts::SlowScan.str());
        QCOMPARE(currentRow(w), w.session().nextEditableRow(scan));
        QVERIFY(w.grid()->hasFocus());
    }

    void escapeCancelsAndKeepsTheValue_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        // "999" opens the edit box, while "f" opens the type-of-scan list; Escape must close
        // either one without storing anything.
        QTest::newRow("edit box") << qtext(texts::LabelStartingAddress) << QStringLiteral("999");
        QTest::newRow("list") << qtext(texts::LabelTypeOfScan) << QStringLiteral("f");
    }

    void escapeCancelsAndKeepsTheValue() {
        QFETCH(QString, label);
        QFETCH(QString, typed);
        MainWindow& w = activeWindow();
        QVERIFY(select(w, kCommand));
        const int row = rowOfLabel(w, label);
        focusGridAt(w, kCommand, row);
        const QString before = cell(w, row, 1);
        type(typed);
        QVERIFY(w.grid()->editOpen() || w.grid()->listOpen());
        press(Qt::Key_Escape);
        QVERIFY(!w.grid()->editOpen());
        QVERIFY(!w.grid()->listOpen());
        QCOMPARE(cell(w, row, 1), before);
        // Escape leaves the project unmodified, the focus on the grid and the current row
        // unchanged.
        QVERIFY(!w.project().modified);
        QVERIFY(w.grid()->hasFocus());
        QCOMPARE(currentRow(w), row);
    }

    // A whole edit without the mouse: F6 to the grid, down to the row, type, Enter.
    void editsAValueFromTheKeyboardAlone() {
        MainWindow& w = activeWindow();
        QVERIFY(select(w, kCommand));
        w.tree()->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(focusedPane(w), 0);
        // F6 from the tree lands on the grid, as the pane cycling case also checks.
        press(Qt::Key_F6);
        QCOMPARE(focusedPane(w), 1);
        press(Qt::Key_Home);
        const int start = rowOfLabel(w, qtext(texts::LabelStartingAddress));
        QVERIFY(start > 0);
        // Home first puts the grid on row 0, so `start` presses of Down reach the starting address
        // row. For example, if start is 3, there are three presses.
        for (int i = 0; i < start; ++i) press(Qt::Key_Down);
        const std::string before = w.project().subnet(0).commands[0].startAddress;
        // The new value must differ from the old one; otherwise the modified flag and the undo
        // checks would prove nothing.
        QVERIFY(before != "250");
        type(QStringLiteral("250"));
        press(Qt::Key_Return);
        QCOMPARE(w.project().subnet(0).commands[0].startAddress, std::string("250"));
        QCOMPARE(cell(w, start, 1), QStringLiteral("250"));
        QVERIFY(w.project().modified);
        // Ctrl+Z takes the edit back, and with it the modified flag.
        press(Qt::Key_Z, Qt::ControlModifier);
        // Waits until the undo shows in the project before the cell and the modified flag are
        // checked.
        QTRY_COMPARE(w.project().subnet(0).commands[0].startAddress, before);
        QCOMPARE(cell(w, start, 1), QString::fromStdString(before));
        QVERIFY(!w.project().modified);
    }

    // With its pop-up shown, as outside the tests: the pop-up stays open while
    // it has the focus, Enter in it takes the entry and moves on, Escape drops it.
    void aListsPopUpTakesEnterAndEscape_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("taken");
        QTest::newRow("enter") << int(Qt::Key_Return) << true;
        QTest::newRow("escape") << int(Qt::Key_Escape) << false;
    }

    void aListsPopUpTakesEnterAndEscape() {
        QFETCH(int, key);
        QFETCH(bool, taken);
        MainWindow& w = activeWindow();
        // Turns on the combo's pop-up for this case, so the list shows as it does outside the
        // tests.
        w.grid()->setPopupsEnabled(true);
        QVERIFY(select(w, kCommand));
        const int scan = rowOfLabel(w, qtext(texts::LabelTypeOfScan));
        focusGridAt(w, kCommand, scan);
        press(Qt::Key_F2);
        QTRY_VERIFY(w.grid()->valueCombo()->view()->isVisible());
        // Gives the event loop a moment, so the check that follows sees whether the list stays
        // open while its pop-up has the focus.
        QTest::qWait(50);
        QVERIFY(w.grid()->listOpen());
        press(Qt::Key_Down);
        press(key);
        QTRY_VERIFY(!w.grid()->valueCombo()->view()->isVisible());
        QVERIFY(!w.grid()->listOpen());
        // Escape keeps the fast scan entry that the row held before; Enter stores the second
        // entry, the slow scan.
        QCOMPARE(w.project().subnet(0).commands[0].scanType, (taken ? texts::SlowScan : texts::FastScan).str());
        // Taking an entry moves on to the next editable row, while dropping the list leaves the
        // row as it was.
        QCOMPARE(currentRow(w), taken ? w.session().nextEditableRow(scan) : scan);
        QVERIFY(w.grid()->hasFocus());
    }

    // ---- leaving the grid and cycling the panes ----

    void tabAndShiftTabLeaveTheGrid_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("from the grid") << false;
        QTest::newRow("from an open edit box") << true;
    }

    void tabAndShiftTabLeaveTheGrid() {
        QFETCH(bool, editing);
        MainWindow& w = activeWindow();
        const int start = [&] {
            select(w, kCommand);
            return rowOfLabel(w, qtext(texts::LabelStartingAddress));
        }();
        // Each direction starts again from the grid at the starting address row, because the
        // previous pass moved the focus away from it.
        for (const bool forward : {true, false}) {
            focusGridAt(w, kCommand, start);
            // Typing "3" opens the edit box, so Tab or Shift+Tab is pressed while the box has the
            // focus.
            if (editing) type(QStringLiteral("3"));
            press(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            // From the grid, Tab goes forward to the prompt, and Shift+Tab goes back to the tree.
            QCOMPARE(focusedPane(w), forward ? 2 : 0);
            QVERIFY(!w.grid()->editOpen());
        }
        // Leaving an open box commits what was typed, as any focus loss does.
        if (editing) QCOMPARE(w.project().subnet(0).commands[0].startAddress, std::string("3"));
    }

    void f6CyclesTheShownPanes() {
        MainWindow& w = activeWindow();
        w.tree()->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(focusedPane(w), 0);
        // Forward order is tree, grid, prompt, wrapping from the prompt back to the tree; Shift+F6
        // walks the same ring backwards.
        for (const int pane : {1, 2, 0, 1}) {
            press(Qt::Key_F6);
            QCOMPARE(focusedPane(w), pane);
        }
        for (const int pane : {0, 2, 1}) {
            press(Qt::Key_F6, Qt::ShiftModifier);
            QCOMPARE(focusedPane(w), pane);
        }
        // A hidden pane is skipped.
        w.action(Cmd::ViewPrompt)->trigger();
        // The View > Prompt action hides the prompt dock. From the grid, where the backward loop
        // ended, F6 then skips the prompt and goes to the tree.
        QVERIFY(w.promptDock()->isHidden());
        press(Qt::Key_F6);
        QCOMPARE(focusedPane(w), 0);
        press(Qt::Key_F6);
        QCOMPARE(focusedPane(w), 1);
    }

    void paneOrderSkipsHiddenPanes_data() {
        QTest::addColumn<int>("current");  // -1: the focus is in no pane
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QList<bool>>("shown");
        QTest::addColumn<int>("next");  // -1: none
        const QList<bool> all{true, true, true};
        QTest::newRow("tree to grid") << 0 << true << all << 1;
        QTest::newRow("prompt wraps to tree") << 2 << true << all << 0;
        QTest::newRow("tree back wraps to prompt") << 0 << false << all << 2;
        QTest::newRow("no pane, forward: the first") << -1 << true << all << 0;
        QTest::newRow("no pane, back: the last") << -1 << false << all << 2;
        // With the prompt hidden, forward from the grid wraps straight to the tree.
        QTest::newRow("hidden prompt skipped") << 1 << true << QList<bool>{true, true, false} << 0;
        QTest::newRow("hidden tree skipped back") << 1 << false << QList<bool>{false, true, true} << 2;
        // When only the current pane is shown, it is returned again instead of none.
        QTest::newRow("only one shown stays") << 1 << true << QList<bool>{false, true, false} << 1;
        QTest::newRow("none shown") << 1 << true << QList<bool>{false, false, false} << -1;
    }

    void paneOrderSkipsHiddenPanes() {
        QFETCH(int, current);
        QFETCH(bool, forward);
        QFETCH(QList<bool>, shown);
        QFETCH(int, next);
        // Copies the shown list into the fixed array that paneAfter takes; each data row gives
        // three flags.
        std::array<bool, kPaneCount> flags{};
        for (int i = 0; i < kPaneCount; ++i) flags[static_cast<size_t>(i)] = shown.at(i);
        // -1 becomes no current pane: forward then gives the first shown pane, and backward gives
        // the last.
        const std::optional<Pane> from = current < 0 ? std::nullopt : std::optional<Pane>(static_cast<Pane>(current));
        const std::optional<Pane> got = paneAfter(from, forward, flags);
        QCOMPARE(got ? static_cast<int>(*got) : -1, next);
    }

    // ---- File > New ----

    void newProjectDialogListsEveryVariant_data() {
        QTest::addColumn<int>("preselected");
        QTest::addColumn<int>("downs");
        QTest::addColumn<int>("chosen");
        // The default kind is preselected, and Enter alone returns kind 3.
        QTest::newRow("Enter alone takes the default kind") << int(kDefaultProjectKind) << 0 << 3;
        QTest::newRow("the remembered kind") << 4 << 0 << 4;
        QTest::newRow("one down") << 0 << 1 << 1;
        // A remembered kind of 9 is outside the list, so the default entry, kind 3, is the one
        // taken.
        QTest::newRow("a stored kind out of range") << 9 << 0 << 3;
    }

    void newProjectDialogListsEveryVariant() {
        QFETCH(int, preselected);
        QFETCH(int, downs);
        QFETCH(int, chosen);
        NewProjectDialog dialog(nullptr, preselected);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), qtext(texts::NewProjectTitle));
        const auto variants = projectVariants();
        // Each variant from projectVariants gets one row with its text, in the same order.
        QCOMPARE(dialog.list()->count(), static_cast<int>(variants.size()));
        for (int i = 0; i < dialog.list()->count(); ++i)
            QCOMPARE(dialog.list()->item(i)->text(), fromUtf8(variants[static_cast<size_t>(i)].text));
        QCOMPARE(dialog.list()->item(3)->text(), QStringLiteral("Kind 3: PROFIBUS DP, 1 subnet, commands with Data Filter"));
        for (int i = 0; i < downs; ++i) QTest::keyClick(dialog.list(), Qt::Key_Down);
        // Return on the list accepts the dialog with the highlighted entry, whose index is
        // chosenKind.
        QTest::keyClick(dialog.list(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosenKind(), chosen);
    }

    void newProjectDialogEscapeCancels() {
        NewProjectDialog dialog(nullptr, 2);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(dialog.list(), Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void newMakesAProjectOfTheChosenVariant() {
        MainWindow& w = activeWindow();
        QCOMPARE(rememberedProjectKind(), int(kDefaultProjectKind));
        // Queues the answer the scripted UI gives to the kind question. preselectedKinds records
        // which kind each question showed preselected, here the default, 3.
        ui_->projectKinds.enqueue(4);
        w.action(Cmd::New)->trigger();
        QCOMPARE(ui_->preselectedKinds, QList<int>{3});
        QCOMPARE(w.project().deviceKind, 4);
        QCOMPARE(w.tree()->topLevelItem(0)->text(0), QStringLiteral("Ethernet"));
        QCOMPARE(w.tree()->topLevelItemCount(), 3);
        QCOMPARE(cell(w, 0, 1), QStringLiteral("EtherNet/IP"));
        QVERIFY(!w.project().modified);

        // The choice is remembered; cancelling the question keeps the project.
        QCOMPARE(rememberedProjectKind(), 4);
        w.project().modified = true;
        // -1 answers the kind question with a cancel. The question shows 4 preselected, the kind
        // remembered from the first New, and no unsaved-change box follows because the kind is
        // asked first.
        ui_->projectKinds.enqueue(-1);
        w.action(Cmd::New)->trigger();
        QCOMPARE(ui_->preselectedKinds, (QList<int>{3, 4}));
        QVERIFY(ui_->boxes.isEmpty());
        QVERIFY(w.project().modified);
        QCOMPARE(w.project().deviceKind, 4);

        // The tool-bar button asks the same, then about the unsaved change.
        ui_->projectKinds.enqueue(0);
        // Answers the unsaved-change box that follows with noButton, and the project is replaced
        // with kind 0. That box is the only one shown in the whole case.
        ui_->buttons.enqueue(noButton());
        // The tool-bar button is found by its object name, "tb" followed by the number of
        // Cmd::New.
        auto* button = w.findChild<QWidget*>(QStringLiteral("tb%1").arg(static_cast<int>(Cmd::New)));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(ui_->preselectedKinds, (QList<int>{3, 4, 4}));
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(w.project().deviceKind, 0);
        QCOMPARE(cell(w, 0, 1), QStringLiteral("DeviceNet"));
        QCOMPARE(rememberedProjectKind(), 0);
    }

};

int main(int argc, char** argv) {
    // The cases run through runWindowTest with this object, not through QTEST_MAIN.
    GridKeyboardTest test;
    return runWindowTest(test, argc, argv);
}

#include "grid_keyboard_test.moc"

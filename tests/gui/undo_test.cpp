// Edit > Undo and Redo in the real window: a value typed into the grid is taken
// back from the keyboard, the grid and the modified flag follow, and Redo puts
// it back.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/editor/property_grid.h"
#include "app/mapping/mapping_edit_base_dialog.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "main_window_fixture.h"
#include "model/texts.h"

using namespace korvex;
using namespace korvex::app;

// Each slot drives a real MainWindow through the fixture's helpers and checks the undo history,
// the text and enabled state of the Undo and Redo actions, the grid and the project's modified
// flag.
class UndoWindowTest : public QObject, public MainWindowFixture {
    Q_OBJECT

private slots:
    // QtTest runs init before and cleanup after each test slot, so every test starts from setUp's
    // fresh state and none sees another's steps.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Undo and Redo start disabled; one value committed with Return then becomes one named step
    // that keys undo and redo.
    void typedValueUndoneAndRedoneFromTheKeyboard() {
        MainWindow& w = openWindow();
        // Shortcuts of window context fire only in the active window, and the key clicks on the
        // grid below rely on that.
        QApplication::setActiveWindow(&w);
        QVERIFY(!w.action(Cmd::Undo)->isEnabled());
        QVERIFY(!w.action(Cmd::Redo)->isEnabled());
        QVERIFY(select(w, QStringLiteral("Subnet")));
        // The check below stops the test before clickCell could be given a negative row.
        const int row = rowOfLabel(w, QStringLiteral("Response Timeout(5-60000ms)"));
        QVERIFY(row >= 0);
        clickCell(w, row, 1);
        QVERIFY(w.grid()->editOpen());
        // Selecting all first makes the typed text replace the value: "300" selected then "750"
        // typed gives "750", not "300750".
        w.grid()->valueEdit()->selectAll();
        QTest::keyClicks(w.grid()->valueEdit(), QStringLiteral("750"));
        // Return commits the edit, and that commit is the step that Undo then names.
        QTest::keyClick(w.grid()->valueEdit(), Qt::Key_Return);
        QCOMPARE(cell(w, row, 1), QStringLiteral("750"));
        QVERIFY(w.project().modified);
        QVERIFY(w.action(Cmd::Undo)->isEnabled());
        // The step is named after the label without its range suffix, and the shortcut follows a
        // tab.
        QCOMPARE(w.action(Cmd::Undo)->text(), QStringLiteral("Undo Edit Response Timeout\tCtrl+Z"));

        // Another item selected: undo returns to the item the step changed.
        QVERIFY(select(w, QStringLiteral("Fieldbus")));
        // Sent to the grid, not to an action, so the window's shortcut handling is what is
        // exercised.
        QTest::keyClick(w.grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.session().pathText(w.session().selectedItem()), std::string("Subnet"));
        QCOMPARE(w.project().subnet(0).responseTimeout, std::string("300"));
        QCOMPARE(cell(w, row, 1), QStringLiteral("300"));
        // Undoing the only step returns to the state the window opened with, which counts as
        // unmodified.
        QVERIFY(!w.project().modified);
        QVERIFY(!w.action(Cmd::Undo)->isEnabled());
        // With nothing left to undo, the action falls back to its plain text with no step name.
        QCOMPARE(w.action(Cmd::Undo)->text(), qtext(texts::CmdUndo));
        QCOMPARE(w.action(Cmd::Redo)->text(), QStringLiteral("Redo Edit Response Timeout\tCtrl+Y"));

        // Redo by both of its keys: Ctrl+Y, then after another undo Ctrl+Shift+Z.
        QTest::keyClick(w.grid(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(cell(w, row, 1), QStringLiteral("750"));
        QVERIFY(w.project().modified);
        QTest::keyClick(w.grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(w, row, 1), QStringLiteral("300"));
        // Ctrl+Shift+Z is a second Redo key; after it, redoing the single step leaves nothing more
        // to redo.
        QTest::keyClick(w.grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(cell(w, row, 1), QStringLiteral("750"));
        QVERIFY(!w.action(Cmd::Redo)->isEnabled());
    }

    // Save marks the current step as the unmodified one: undoing away from it sets modified,
    // redoing back clears it, and New empties both histories.
    void saveMarksTheUnmodifiedStepAndNewClearsTheHistory() {
        MainWindow& w = openWindow();
        makeModified(w);  // Add Node
        QCOMPARE(w.action(Cmd::Undo)->text(), QStringLiteral("Undo Add Node\tCtrl+Z"));
        // Save takes its path from the scripted interface, so one is queued before the trigger.
        ui_->savePaths.enqueue(tempPath(QStringLiteral("plant.kvx")));
        w.action(Cmd::Save)->trigger();
        QVERIFY(!w.project().modified);
        w.action(Cmd::Undo)->trigger();
        QVERIFY(w.project().modified);
        w.action(Cmd::Redo)->trigger();
        QVERIFY(!w.project().modified);
        w.action(Cmd::New)->trigger();
        QVERIFY(!w.action(Cmd::Undo)->isEnabled());
        QVERIFY(!w.action(Cmd::Redo)->isEnabled());
    }

    // A tool's change is a step too: the automatic mapping undone puts the
    // typed address back.
    void automaticMappingUndone() {
        MainWindow& w = openWindow();
        QVERIFY(select(w, QStringLiteral("Subnet/Node-1/Read Holding Registers")));
        const int row = rowOfLabel(w, QStringLiteral("Mapping Address(HEX)"));
        QVERIFY(row >= 0);
        clickCell(w, row, 1);
        QVERIFY(w.grid()->editOpen());
        w.grid()->valueEdit()->selectAll();
        QTest::keyClicks(w.grid()->valueEdit(), QStringLiteral("10"));
        QTest::keyClick(w.grid()->valueEdit(), Qt::Key_Return);
        const std::string typed = w.project().subnet(0).commands[0].mappingAddress;
        // No message box came from the typed value, so the edit was taken as a plain step.
        QVERIFY(ui_->boxTexts().isEmpty());
        QCOMPARE(w.session().undoName(), std::string("Edit Mapping Address"));
        QVERIFY(w.action(Cmd::CalculateMapping)->isEnabled());
        w.action(Cmd::CalculateMapping)->trigger();
        QVERIFY(w.project().subnet(0).commands[0].mappingAddress != typed);
        QCOMPARE(w.action(Cmd::Undo)->text(), QStringLiteral("Undo Calculate Mapping Address\tCtrl+Z"));
        // One undo takes back only the tool's step; the typed edit stays beneath it, so its name
        // returns and the project stays modified.
        w.action(Cmd::Undo)->trigger();
        QCOMPARE(w.project().subnet(0).commands[0].mappingAddress, typed);
        QCOMPARE(w.session().undoName(), std::string("Edit Mapping Address"));
        QVERIFY(w.project().modified);
    }

    // Base addresses: the step puts the PLC mode back with the addresses.
    void baseAddressEditUndoneWithItsMode() {
        MainWindow& w = openWindow();
        const std::string offset = w.project().subnet(0).commands[0].mappingAddress;
        // The zero-time timer runs only once events are processed, after trigger() below has shown
        // the dialog; it sets the input base to 100 and presses OK.
        QTimer::singleShot(0, [] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<EditBaseDialog*>(top);
                if (!dialog || !dialog->isVisible()) continue;
                const auto& in = dialog->widgets(EditBaseDialog::Side::Input);
                in.base->setText(QStringLiteral("100"));
                // setText alone does not emit editingFinished, so it is emitted here for the
                // dialog to take the value.
                emit in.base->editingFinished();
                dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
            }
        });
        w.action(Cmd::EditBaseAddress)->trigger();
        QVERIFY(w.action(Cmd::CancelBaseAddress)->isEnabled());
        const std::string plc = w.project().subnet(0).commands[0].mappingAddress;
        QVERIFY(plc != offset);
        QVERIFY(!w.project().modified);  // the file it would save is the same
        QCOMPARE(w.action(Cmd::Undo)->text(), QStringLiteral("Undo Edit Base Address\tCtrl+Z"));
        w.action(Cmd::Undo)->trigger();
        // Undo restores the mode as well: Cancel Base Address, enabled only in PLC mode, turns off
        // again with the old addresses.
        QVERIFY(!w.action(Cmd::CancelBaseAddress)->isEnabled());
        QCOMPARE(w.project().subnet(0).commands[0].mappingAddress, offset);
        QVERIFY(!w.project().modified);
        w.action(Cmd::Redo)->trigger();
        QVERIFY(w.action(Cmd::CancelBaseAddress)->isEnabled());
        QCOMPARE(w.project().subnet(0).commands[0].mappingAddress, plc);
        // Cancel Base Address is a step of its own.
        w.action(Cmd::CancelBaseAddress)->trigger();
        QCOMPARE(w.session().undoName(), std::string("Cancel Base Address"));
        // Undoing the cancel puts back both the PLC mode and its addresses.
        w.action(Cmd::Undo)->trigger();
        QVERIFY(w.action(Cmd::CancelBaseAddress)->isEnabled());
        QCOMPARE(w.project().subnet(0).commands[0].mappingAddress, plc);
    }
};

int main(int argc, char** argv) {
    UndoWindowTest test;
    return runWindowTest(test, argc, argv);
}

#include "undo_test.moc"

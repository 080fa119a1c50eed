// The mapping dialogs over the real widgets: the conflict view shows what the
// counter computes and re-colours on a toggle; the base-address dialog forwards
// its edits and OK. The rules themselves are covered by the mapping core tests.
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

#include "app/mapping/mapping_conflict_view.h"
#include "app/mapping/mapping_edit_base_dialog.h"
#include "model/operator.h"
#include "model/project.h"

using namespace korvex;
using namespace korvex::app;

namespace {

// Copies command 0 into slot 2, so the third command repeats the first command's settings at the
// mapping address `second`, with a data count of "2". Setting commandCount to 3 makes that slot
// count as a command. With "4", the copy lands inside the first command's range, which the tests
// expect to show as red from cell 4.
std::unique_ptr<Project> projectWithTwoReads(const char* second) {
    auto p = std::make_unique<Project>();
    resetToDefaults(*p);
    addDefaultNode(*p);  // FC 3, 8 registers at "0"; FC 16 at "4000"
    SubnetConfig& c = p->subnet(0);
    c.commands[2] = c.commands[0];
    c.commands[2].mappingAddress = second;
    c.commands[2].dataCount = "2";
    c.commandCount = 3;
    return p;
}

// Column 0 holds the row's address label, so the data cells sit in columns 1 to cols. Cell n maps
// to row n / cols and column n % cols + 1. With 17 columns there are 16 cells per row, so cell 4
// is row 0, column 5, and cell 18 is row 1, column 3.
QColor background(ConflictGridModel* model, int cell) {
    const int cols = model->columnCount() - 1;
    return model->data(model->index(cell / cols, cell % cols + 1), Qt::BackgroundRole).value<QColor>();
}

}  // namespace

class MappingDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Green marks a byte that one command uses, red a byte that two commands use, and blue the
    // first output byte. Unchecking a command in the list recomputes the colours at once, and
    // checking it again restores them.
    void overlapIsRedUntilACommandIsUnchecked() {
        auto p = projectWithTwoReads("4");
        ConflictViewDialog view(nullptr, *p, nullptr);
        QCOMPARE(view.windowTitle(), QStringLiteral("Conflict Detection"));
        QCOMPARE(view.commandList()->count(), 3);
        ConflictGridModel* input = view.model(Grid::Input);
        QCOMPARE(input->columnCount(), 17);
        QCOMPARE(input->rowCount(), 1024);
        // Row 1 starts at cell 16, and its label reads "0010" as four digits.
        QCOMPARE(input->data(input->index(1, 0)).toString(), QStringLiteral("0010"));
        QCOMPARE(background(input, 3), QColor(0, 255, 0));
        QCOMPARE(background(input, 4), QColor(255, 0, 0));
        QCOMPARE(background(view.model(Grid::Output), 0), QColor(0, 0, 255));

        // Without the third command, bytes 4 and 7 belong to the first command alone and turn
        // green. Re-checking the command brings the red back.
        view.commandList()->item(2)->setCheckState(Qt::Unchecked);
        QCOMPARE(background(input, 4), QColor(0, 255, 0));
        QCOMPARE(background(input, 7), QColor(0, 255, 0));
        view.commandList()->item(2)->setCheckState(Qt::Checked);
        QCOMPARE(background(input, 4), QColor(255, 0, 0));
    }

    void pressOnAByteShowsItsBits() {
        auto p = projectWithTwoReads("4");
        ConflictViewDialog view(nullptr, *p, nullptr);
        view.show();
        QTableView* grid = view.grid(Grid::Input);
        // Column 5 holds byte 4, because column 0 is the label column.
        const QRect cell = grid->visualRect(grid->model()->index(0, 5));  // byte 4
        // The bit popup exists only while the button is held down. The press creates it, and the
        // release removes it again.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(view.popup());
        QCOMPARE(view.popup()->bitColour(0), CellColour::Red);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(!view.popup());
    }

    // In PLC address mode the grid has 10 cells per row (11 columns with the label). Cells outside
    // the configured blocks are grey, and command 1, moved to "0", takes no part in the overlap at
    // cell 4.
    void plcLayoutHasTenColumnsAndGreyPadding() {
        auto p = projectWithTwoReads("4");
        PlcState state;
        state.plcAddressMode = true;
        state.blocks.inputBlocks.setCount(2);
        state.blocks.inputBlocks.at(0) = {100, 15};
        state.blocks.inputBlocks.at(1) = {200, 5};
        SubnetConfig& c = p->subnet(0);
        c.commands[0].mappingAddress = "100";
        c.commands[1].mappingAddress = "0";
        c.commands[2].mappingAddress = "104";
        // Passing the active PLC state rather than nullptr changes the layout. It also changes the
        // title, which here has a lower-case "d".
        ConflictViewDialog view(nullptr, *p, state.active());
        QCOMPARE(view.windowTitle(), QStringLiteral("Conflict detection"));
        ConflictGridModel* input = view.model(Grid::Input);
        QCOMPARE(input->columnCount(), 11);
        QCOMPARE(input->data(input->index(2, 0)).toString(), QStringLiteral("0195"));
        QCOMPARE(background(input, 4), QColor(255, 0, 0));
        QCOMPARE(background(input, 15), QColor(200, 200, 200));
    }

    // A base of "1025" is refused. The operator is shown the EditIqBaseRange message, and the
    // field goes back to "0". A later base of 100 is accepted. OK then switches the state to PLC
    // address mode and rewrites the third command's address from "1a" to "126". Command 1's "0"
    // stays as it is.
    void editBaseDialogOkConvertsTheAddresses() {
        auto p = projectWithTwoReads("1a");
        PlcState state;
        ScriptedOperator op;
        EditBaseDialog dialog(nullptr, state, *p, op);
        const auto& in = dialog.widgets(EditBaseSession::Side::Input);
        QVERIFY(in.base->isEnabled());
        // Only the base field is editable on the input side; the count field is disabled.
        QVERIFY(!in.count->isEnabled());
        in.base->setText(QStringLiteral("1025"));
        // setText does not emit editingFinished, so the test emits the signal itself to run the
        // dialog's check.
        emit in.base->editingFinished();
        QCOMPARE(op.shownKeys(), std::vector<std::string>{"EditIqBaseRange"});
        QCOMPARE(in.base->text(), QStringLiteral("0"));
        in.base->setText(QStringLiteral("100"));
        emit in.base->editingFinished();
        dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(state.plcAddressMode);
        QCOMPARE(p->subnet(0).commands[2].mappingAddress, std::string("126"));
        QCOMPARE(p->subnet(0).commands[1].mappingAddress, std::string("0"));
    }

    // Return and Enter each move the focus from the base field to the dialog itself. Neither key
    // accepts or closes the dialog.
    void enterInTheBaseDialogMovesTheFocusAndKeepsItOpen() {
        auto p = projectWithTwoReads("1a");
        PlcState state;
        ScriptedOperator op;
        EditBaseDialog dialog(nullptr, state, *p, op);
        dialog.show();
        dialog.activateWindow();
        // Focus only settles in an active window, so the test waits for activation and then polls
        // the focus with QTRY_COMPARE.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const auto& in = dialog.widgets(EditBaseSession::Side::Input);
        in.base->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(in.base));
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(in.base, key);
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&dialog));
            // Each key press takes the focus away from the base field, so the loop gives it back
            // before trying the next key.
            in.base->setFocus();
        }
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot as a test function.
QTEST_MAIN(MappingDialogsTest)
#include "mapping_dialogs_test.moc"

// The "Import Commands" preview over the real widgets: refused cells marked with
// their messages and Import disabled; a clean list enables Import, which changes
// the project only when pressed. The rules are covered by the core tests.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/editor/command_list_dialog.h"
#include "model/project.h"

using namespace korvex;
using namespace korvex::app;

namespace {

// The project is marked unmodified so that the tests can tell whether only Import set the flag.
Project newProject() {
    Project p;
    resetToDefaults(p);
    addDefaultNode(p);
    p.modified = false;
    return p;
}

// A nonzero result from either parsing step counts as failure and yields an empty list.
CommandList listOf(const std::string& csv) {
    Table table;
    CommandList list;
    if (parseCsvTable(csv, "l.csv", table) || commandListFromTable(table, "l.csv", list)) return {};
    return list;
}

}  // namespace

class CommandListDialogTest : public QObject {
    Q_OBJECT
private slots:
    void refusedCellsAreMarkedAndImportStaysDisabled() {
        Project p = newProject();
        const Project before = p;
        CommandListImportDialog dialog(nullptr, p, {},
                                       listOf("Slave Address,Function Code,Starting Address\n1,3,0\n2,3,x\n"));
        QCOMPARE(dialog.table()->rowCount(), 2);
        // Column 0 shows the row in the file. The header is row 1, so the second data row is row
        // 3.
        QCOMPARE(dialog.table()->item(1, 0)->text(), QStringLiteral("3"));  // the file's row
        // Value columns are offset by 1 because of the file-row column.
        QTableWidgetItem* refused = dialog.table()->item(1, 1 + static_cast<int>(ListColumn::StartingAddress));
        QCOMPARE(refused->text(), QStringLiteral("x"));
        QVERIFY(refused->background().style() != Qt::NoBrush);
        QCOMPARE(refused->toolTip(),
                 QStringLiteral("\"x\" was not stored: enter a number from 0 to 65535, without leading zeros."));
        QVERIFY(dialog.table()->item(0, 1 + static_cast<int>(ListColumn::StartingAddress))->background().style() ==
                Qt::NoBrush);
        QCOMPARE(dialog.refusals()->count(), 1);
        // Each refusal is the cell's tooltip message prefixed with the file row and column name.
        QCOMPARE(dialog.refusals()->item(0)->text(),
                 QStringLiteral("row 3, Starting Address: \"x\" was not stored: enter a number from 0 to 65535, "
                                "without leading zeros."));
        QVERIFY(!dialog.importButton()->isEnabled());
        // Accepting while a refusal is listed must leave the commands and the modified flag as
        // they were.
        dialog.accept();  // refused: nothing happens
        QCOMPARE(p.subnet(0).commands, before.subnet(0).commands);
        QVERIFY(!p.modified);
    }

    void cleanListImportsOnlyWhenImportIsPressed() {
        Project p = newProject();
        CommandListImportDialog dialog(nullptr, p, {},
                                       listOf("Node Name,Slave Address,Function Code,Mapping Address\n"
                                              "Pump,5,Read Input Registers,10H\n"));
        QVERIFY(dialog.importButton()->isEnabled());
        QCOMPARE(dialog.refusals()->count(), 0);
        QCOMPARE(dialog.summary()->text(), QStringLiteral("1 row(s) ready to import."));
        // The default node already holds two commands.
        QCOMPARE(p.subnet(0).commandCount, 2);  // the preview leaves the project alone
        // With append checked, the existing commands stay, so the import adds a third command at
        // index 2 and "Pump" becomes the second node.
        dialog.appendBox()->setChecked(true);
        QVERIFY(dialog.importButton()->isEnabled());
        QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(p.subnet(0).nodeCount, 2);
        QCOMPARE(p.subnet(0).commandCount, 3);
        QCOMPARE(p.subnet(0).nodes[1].name, std::string("Pump"));
        // The "H" suffix of "10H" is not kept in the stored mapping address.
        QCOMPARE(p.subnet(0).commands[2].mappingAddress, std::string("10"));
        QVERIFY(p.modified);
    }
};

QTEST_MAIN(CommandListDialogTest)
#include "command_list_dialog_test.moc"

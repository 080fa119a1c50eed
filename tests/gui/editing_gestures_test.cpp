// Gestures on the grid and the tree that must not change the project by
// themselves: opening a list on a value that is none of its entries, and a
// click on the selected tree item. Renaming a node takes F2, a slow double
// click on its text or Edit > Rename Node.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include "main_window_fixture.h"

using namespace korvex;
using namespace korvex::app;

namespace {

// What the user does to the selected node "Node-1".
enum class Gesture {
    ClickOnSelected,
    ClicksSecondsApart,
    SlowDoubleClickOnText,
    SlowDoubleClickBesideText,
    DoubleClick,
    F2,
    EditMenu,
};

}  // namespace

Q_DECLARE_METATYPE(Gesture)

class EditingGesturesTest : public QObject, protected MainWindowFixture {
    Q_OBJECT

    // A PROFIBUS project whose address was entered (or uploaded) as a number.
    QString fileWithEnteredAddress() {
        Project p;
        resetToDefaults(p, 3);
        addDefaultNode(p);
        p.fieldbus.profibusAddress = std::string(1, '0');  // an entered address
        const QString path = tempPath(QStringLiteral("entered.kvx"));
        if (writeProject(toPathBytes(path), p)) qWarning("could not write fixture");
        return path;
    }

    // The label editor the tree opened, if any.
    static QLineEdit* labelEditor(MainWindow& w) {
        for (QLineEdit* edit : w.tree()->findChildren<QLineEdit*>())
            if (edit->isVisible()) return edit;
        return nullptr;
    }

    // A point on the item's text, or in the blank row space to its right.
    static QPoint pointOf(ConfigTree* tree, QTreeWidgetItem* item, bool onText) {
        const QRect r = tree->visualItemRect(item);
        const int textLeft = r.left() + tree->iconSize().width() + 8;
        if (!onText) return QPoint(tree->viewport()->width() - 4, r.center().y());
        return QPoint(textLeft + tree->fontMetrics().horizontalAdvance(item->text(0)) / 2, r.center().y());
    }

    QPoint cellCentre(MainWindow& w, int row) {
        PropertyGrid* g = w.grid();
        return g->visualRect(g->model()->index(row, 1)).center();
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Two clicks on the cell, as a user looking at it makes them: the first
    // opens the list and its pop-up, the second lands on the pop-up where the
    // cell is. Neither stores anything; closing the list leaves the value.
    void aValueOutsideTheListSurvivesTheListOpening() {
        MainWindow& w = activeWindow();
        ui_->openPaths.enqueue(fileWithEnteredAddress());
        w.action(Cmd::Open)->trigger();
        QVERIFY(select(w, QStringLiteral("Fieldbus")));
        const int row = rowOfLabel(w, qtext(texts::LabelProfibusAddress));
        QVERIFY(row > 0);
        QCOMPARE(cell(w, row, 1), QStringLiteral("0"));
        w.grid()->setPopupsEnabled(true);

        clickCell(w, row, 1);
        QVERIFY(w.grid()->listOpen());
        QComboBox* combo = w.grid()->valueCombo();
        QTRY_VERIFY(combo->view()->isVisible());
        // The list shows the cell's value.
        QCOMPARE(combo->currentText(), QStringLiteral("0"));

        QAbstractItemView* popup = combo->view();
        const QPoint global = w.grid()->viewport()->mapToGlobal(cellCentre(w, row));
        const QPoint inPopup = popup->viewport()->mapFromGlobal(global);
        if (popup->viewport()->rect().contains(inPopup))
            QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, inPopup);
        else
            QTest::mouseClick(combo, Qt::LeftButton, {}, combo->mapFromGlobal(global));
        QCOMPARE(w.project().fieldbus.profibusAddress, std::string("0"));
        QVERIFY(!w.project().modified);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!w.grid()->listOpen());
        QCOMPARE(cell(w, row, 1), QStringLiteral("0"));
        QCOMPARE(w.project().fieldbus.profibusAddress, std::string("0"));
        QVERIFY(!w.project().modified);
        QVERIFY(!w.action(Cmd::Undo)->isEnabled());
    }

    // From the keyboard: Enter on the shown value chooses nothing; an entry
    // picked from the list is stored.
    void onlyAPickedEntryIsStored() {
        MainWindow& w = activeWindow();
        ui_->openPaths.enqueue(fileWithEnteredAddress());
        w.action(Cmd::Open)->trigger();
        QVERIFY(select(w, QStringLiteral("Fieldbus")));
        const int row = rowOfLabel(w, qtext(texts::LabelProfibusAddress));
        w.grid()->setFocus(Qt::OtherFocusReason);
        w.grid()->setCurrentRow(row);

        QTest::keyClick(w.grid(), Qt::Key_F2);
        QVERIFY(w.grid()->listOpen());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!w.grid()->listOpen());
        QCOMPARE(cell(w, row, 1), QStringLiteral("0"));
        QVERIFY(!w.project().modified);

        w.grid()->setCurrentRow(row);
        QTest::keyClick(w.grid(), Qt::Key_F2);
        QVERIFY(w.grid()->listOpen());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(w.grid()->valueCombo()->currentText(), qtext(texts::AddressSettingUsingHardware));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.project().fieldbus.profibusAddress, texts::AddressSettingUsingHardware.str());
        QVERIFY(w.project().modified);
    }

    // Renaming a node takes F2, a slow double click on its text or Edit >
    // Rename Node; a second click on the selected node to look at it opens
    // nothing, and neither does a double click.
    void nodeRenameGestures_data() {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<bool>("opens");
        QTest::newRow("click on the selected node") << Gesture::ClickOnSelected << false;
        QTest::newRow("two clicks seconds apart") << Gesture::ClicksSecondsApart << false;
        QTest::newRow("slow double click on the text") << Gesture::SlowDoubleClickOnText << true;
        QTest::newRow("slow double click beside the text") << Gesture::SlowDoubleClickBesideText << false;
        QTest::newRow("double click") << Gesture::DoubleClick << false;
        QTest::newRow("F2") << Gesture::F2 << true;
        QTest::newRow("Edit > Rename Node") << Gesture::EditMenu << true;
    }

    void nodeRenameGestures() {
        QFETCH(Gesture, gesture);
        QFETCH(bool, opens);
        MainWindow& w = activeWindow();
        QVERIFY(select(w, QStringLiteral("Subnet/Node-1")));
        ConfigTree* tree = w.tree();
        QTreeWidgetItem* node = tree->currentItem();
        QVERIFY(node && node->text(0) == QStringLiteral("Node-1"));
        tree->setFocus(Qt::OtherFocusReason);
        QWidget* area = tree->viewport();
        const QPoint text = pointOf(tree, node, true);
        const int interval = QApplication::doubleClickInterval();

        switch (gesture) {
            case Gesture::ClickOnSelected:
                QTest::mouseClick(area, Qt::LeftButton, {}, text, 10 * interval);
                break;
            case Gesture::ClicksSecondsApart:
                QTest::mouseClick(area, Qt::LeftButton, {}, text, 10 * interval);
                QTest::mouseClick(area, Qt::LeftButton, {}, text, 10 * interval);
                break;
            case Gesture::SlowDoubleClickOnText:
            case Gesture::SlowDoubleClickBesideText: {
                const QPoint at = pointOf(tree, node, gesture == Gesture::SlowDoubleClickOnText);
                // The second click a little more than one interval after the first.
                QTest::mouseClick(area, Qt::LeftButton, {}, at, 10 * interval);
                QTest::mousePress(area, Qt::LeftButton, {}, at, interval / 4);
                QTest::mouseRelease(area, Qt::LeftButton, {}, at);
                break;
            }
            case Gesture::DoubleClick:
                QTest::mouseClick(area, Qt::LeftButton, {}, text, 10 * interval);
                QTest::mouseDClick(area, Qt::LeftButton, {}, text);
                break;
            case Gesture::F2:
                QTest::keyClick(tree, Qt::Key_F2);
                break;
            case Gesture::EditMenu:
                QVERIFY(w.action(Cmd::RenameNode)->isEnabled());
                w.action(Cmd::RenameNode)->trigger();
                break;
        }
        if (!opens) {
            QTest::qWait(2 * interval);
            QVERIFY(!labelEditor(w));
            QCOMPARE(w.project().subnet(0).nodes[0].name, std::string("Node-1"));
            return;
        }
        QTRY_VERIFY(labelEditor(w));
        QLineEdit* editor = labelEditor(w);
        QCOMPARE(editor->text(), QStringLiteral("Node-1"));
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Pump"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!labelEditor(w));
        QCOMPARE(w.project().subnet(0).nodes[0].name, std::string("Pump"));
        QCOMPARE(childTexts(w, QStringLiteral("Subnet")), QStringList{QStringLiteral("Pump")});
    }

    // Only nodes take a new name: elsewhere the menu item is off and F2 opens nothing.
    void onlyNodesAreRenamed() {
        MainWindow& w = activeWindow();
        for (const QString& path : {QStringLiteral("Fieldbus"), QStringLiteral("Subnet"),
                                    QStringLiteral("Subnet/Node-1/Read Holding Registers")}) {
            QVERIFY(select(w, path));
            QVERIFY2(!w.action(Cmd::RenameNode)->isEnabled(), qPrintable(path));
            w.tree()->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(w.tree(), Qt::Key_F2);
            QVERIFY2(!labelEditor(w), qPrintable(path));
        }
        QVERIFY(select(w, QStringLiteral("Subnet/Node-1")));
        QVERIFY(w.action(Cmd::RenameNode)->isEnabled());
    }
};

int main(int argc, char** argv) {
    EditingGesturesTest test;
    return runWindowTest(test, argc, argv);
}

#include "editing_gestures_test.moc"

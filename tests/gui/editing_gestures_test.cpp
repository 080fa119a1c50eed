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

class EditingGesturesTest : public QObject, protected MainWindowFixture {
    Q_OBJECT

    MainWindow& activeWindow() {
        MainWindow& w = openWindow();
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w)) qWarning("window not active");
        return w;
    }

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
};

int main(int argc, char** argv) {
    EditingGesturesTest test;
    return runWindowTest(test, argc, argv);
}

#include "editing_gestures_test.moc"

// The open document in the main window: the title bar names it and marks it
// while it is modified, Save says so in the status line, and a document that
// was just made or opened is unmodified whatever the one before it left.
#include <QAction>
#include <QStatusBar>
#include <QTest>

#include "main_window_fixture.h"

using namespace korvex;
using namespace korvex::app;

namespace {

// How the edited document is left for another one.
enum class Leave { OpenByKeys, NewByKeys, RecentEntry };

}  // namespace

Q_DECLARE_METATYPE(Leave)

class DocumentTest : public QObject, protected MainWindowFixture {
    Q_OBJECT

    // A committed grid value: "Starting Address" of the default node's first command.
    void editAValue(MainWindow& w, const QString& value = QStringLiteral("77")) {
        QVERIFY(select(w, QStringLiteral("Subnet/Node-1/Read Holding Registers")));
        const int row = rowOfLabel(w, qtext(texts::LabelStartingAddress));
        clickCell(w, row, 1);
        QVERIFY(w.grid()->editOpen());
        w.grid()->valueEdit()->setText(value);
        w.grid()->finishEdit();
        QCOMPARE(w.project().subnet(0).commands[0].startAddress, value.toStdString());
        QVERIFY(w.project().modified);
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void titleNamesTheDocumentAndMarksItsChanges() {
        MainWindow& w = openWindow();
        QCOMPARE(w.windowTitle(), QStringLiteral("Untitled[*] - Korvex"));
        QVERIFY(!w.isWindowModified());
        editAValue(w);
        QVERIFY(w.isWindowModified());

        ui_->savePaths.enqueue(tempPath(QStringLiteral("plant")));
        w.action(Cmd::SaveAs)->trigger();
        QCOMPARE(w.windowTitle(), QStringLiteral("plant.kvx[*] - Korvex"));
        QVERIFY(!w.isWindowModified());
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Saved plant.kvx"));

        // The mark follows the history: an undo past the save marks it again,
        // a redo back to the saved state clears it.
        w.action(Cmd::Undo)->trigger();
        QVERIFY(w.isWindowModified());
        w.action(Cmd::Redo)->trigger();
        QVERIFY(!w.isWindowModified());

        // Save goes to the same file and says so again.
        editAValue(w, QStringLiteral("78"));
        w.statusBar()->clearMessage();
        w.action(Cmd::Save)->trigger();
        QVERIFY(!w.isWindowModified());
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Saved plant.kvx"));

        const QString other = writeKindFile(0, QStringLiteral("devicenet line.kvx"));
        ui_->openPaths.enqueue(other);
        w.action(Cmd::Open)->trigger();
        QCOMPARE(w.windowTitle(), QStringLiteral("devicenet line.kvx[*] - Korvex"));
        QVERIFY(!w.isWindowModified());

        ui_->projectKinds.enqueue(3);
        w.action(Cmd::New)->trigger();
        QCOMPARE(w.windowTitle(), QStringLiteral("Untitled[*] - Korvex"));
        QVERIFY(ui_->boxes.isEmpty());
    }

    // Edit, leave the document answering No, open a file, then Ctrl+O again:
    // nothing changed since that file was opened, so nothing is asked.
    void noQuestionAfterTheEditsWereDiscarded_data() {
        QTest::addColumn<Leave>("leave");
        QTest::newRow("Ctrl+O") << Leave::OpenByKeys;
        QTest::newRow("Ctrl+N") << Leave::NewByKeys;
        QTest::newRow("a recent file") << Leave::RecentEntry;
    }

    void noQuestionAfterTheEditsWereDiscarded() {
        QFETCH(Leave, leave);
        const QString first = writeKindFile(0, QStringLiteral("first.kvx"));
        const QString second = writeKindFile(4, QStringLiteral("second.kvx"));
        recent_->add(first);
        MainWindow& w = activeWindow();
        editAValue(w);

        ui_->buttons.enqueue(noButton());
        switch (leave) {
            case Leave::OpenByKeys:
                ui_->openPaths.enqueue(first);
                QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
                break;
            case Leave::NewByKeys:
                ui_->projectKinds.enqueue(3);
                QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
                break;
            case Leave::RecentEntry:
                w.recentActions().value(0)->trigger();
                break;
        }
        QCOMPARE(ui_->boxTexts(), QStringList{qtext(texts::ConfigurationChanged)});
        QCOMPARE(w.project().deviceKind, leave == Leave::NewByKeys ? 3 : 0);
        QVERIFY(!w.project().modified);
        QVERIFY(!w.isWindowModified());
        QVERIFY(!w.action(Cmd::Undo)->isEnabled());

        ui_->openPaths.enqueue(second);
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(ui_->boxes.size(), 1);  // no second question
        QCOMPARE(w.project().deviceKind, 4);
        QCOMPARE(w.windowTitle(), QStringLiteral("second.kvx[*] - Korvex"));

        // Closing asks nothing either.
        QVERIFY(w.close());
        QCOMPARE(ui_->boxes.size(), 1);
    }
};

int main(int argc, char** argv) {
    DocumentTest test;
    return runWindowTest(test, argc, argv);
}

#include "document_test.moc"

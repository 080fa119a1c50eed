// The main window at start-up and around its tools: the command line and the
// start-up options, the recent files, which tools each variant enables, Help,
// About, the splash and the desktop files. The editing paths are in
// main_window_test.cpp.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <sys/stat.h>

#include "app/about_dialog.h"
#include "app/desktop_integration.h"
#include "app/ethernet/search_dialog.h"
#include "app/splash_dialog.h"
#include "app/startup.h"
#include "main_window_fixture.h"

using namespace korvex;
using namespace korvex::app;

Q_DECLARE_METATYPE(korvex::app::Cmd)

class StartupAndToolsTest : public QObject, protected MainWindowFixture {
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and before each data row, and cleanup after it,
    // so every case starts from a fresh fixture and leaves nothing to the next one.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // ---- start-up ----

    void fileOnTheCommandLineOpens() {
        // The name holds two spaces, so splitting the written path on spaces gives at least three
        // pieces, the last two being "one" and "plant.kvx".
        const QString path = writeKindFile(4, QStringLiteral("line one plant.kvx"));
        // Unquoted, the path arrives in pieces; they are joined again.
        const QStringList pieces = path.split(QLatin1Char(' '));
        // The argument list imitates argv: program name, the splash option, then the loose pieces;
        // the parser must join the non-option words with single spaces, which gives back the exact
        // path only because the name uses single spaces.
        const StartupOptions options =
            parseStartupOptions(QStringList{QStringLiteral("korvex"), QStringLiteral("--no-splash")} + pieces);
        QVERIFY(options.error.isEmpty());
        QVERIFY(options.noSplash);
        QCOMPARE(options.file, path);
        MainWindow& w = openWindow();
        // The parsed path is then handed to the window as the start-up code would, and the opened
        // project's kind, its tree and the recent list are all checked.
        QVERIFY(w.openFile(options.file));
        QCOMPARE(w.project().deviceKind, 4);
        QCOMPARE(w.tree()->topLevelItem(0)->text(0), QStringLiteral("Ethernet"));
        // A successful open puts the file at the head of the recent list.
        QCOMPARE(recent_->entries().value(0), path);
    }

    void startUpOpensTheNamedFileOrEnds_data() {
        // Each row picks the file named in the options; the bad file is written either way, so
        // only this column decides what start-up opens.
        QTest::addColumn<QString>("fileName");  // "": no file, a new project
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("new project") << QString() << 0 << QStringList{};
        QTest::newRow("readable file") << QStringLiteral("good.kvx") << 0 << QStringList{};
        // The file written below is not a readable project, so start-up shows this one message and
        // returns 1 instead of carrying on with a window.
        QTest::newRow("unreadable file ends the process")
            << QStringLiteral("bad.kvx") << 1 << QStringList{qtext(texts::UnexpectedFileFormat)};
    }

    void startUpOpensTheNamedFileOrEnds() {
        QFETCH(QString, fileName);
        QFETCH(int, exitCode);
        QFETCH(QStringList, messages);
        // Both files exist for every row, so the rows differ only in options.file.
        writeKindFile(3, QStringLiteral("good.kvx"));
        QFile bad(tempPath(QStringLiteral("bad.kvx")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("KVX?");
        bad.close();
        StartupOptions options;
        // Without the splash and with quit-after-show, runKorvex returns once the window is up, so
        // the call yields an exit code instead of waiting for a user.
        options.noSplash = true;
        options.quitAfterShow = true;
        // Desktop caches are left alone, yet the association files are still expected at the end,
        // so writing them does not depend on this option.
        options.updateDesktopCaches = false;
        if (!fileName.isEmpty()) options.file = tempPath(fileName);
        // No buttons are scripted, so any box shown takes its default button; the texts of all
        // boxes shown are kept in order for the next check.
        QCOMPARE(runKorvex(options, *ui_), exitCode);
        QCOMPARE(ui_->boxTexts(), messages);
        // The association files are in place for the user.
        QVERIFY(QFile::exists(userDesktopFiles().desktopEntry));
    }

    void recentFilesListOpenedFilesAndDropMissingOnes() {
        const QString first = writeKindFile(0, QStringLiteral("first.kvx"));
        // The "&" in this name would otherwise be read as a menu mnemonic, which the label check
        // below has to allow for.
        const QString second = writeKindFile(4, QStringLiteral("second & more.kvx"));
        MainWindow& w = openWindow();
        // With no entries yet, the recent menu holds a single disabled placeholder.
        QCOMPARE(w.recentActions().size(), 1);  // the disabled placeholder
        QVERIFY(!w.recentActions().first()->isEnabled());
        QVERIFY(w.openFile(first));
        QVERIFY(w.openFile(second));
        QCOMPARE(w.recentActions().size(), 2);
        // Newest first: each label is "&" plus its position plus a space, giving the digit as
        // mnemonic, and every "&" in the path is doubled so it shows literally; the first file has
        // none, so its label needs no replacement.
        QCOMPARE(w.recentActions().at(0)->text(), QStringLiteral("&1 ") + QString(second).replace(QStringLiteral("&"), QStringLiteral("&&")));
        QCOMPARE(w.recentActions().at(1)->text(), QStringLiteral("&2 ") + first);
        // Reopening the older entry moves it to the top, so the list becomes [first, second].
        w.recentActions().at(1)->trigger();
        QCOMPARE(w.project().deviceKind, 0);
        QCOMPARE(recent_->entries().value(0), first);
        // An entry whose file is gone is shown as an error and leaves the list.
        QVERIFY(QFile::remove(second));
        // After the reorder, index 1 is the deleted file; triggering it shows one box with its
        // default button and drops the entry, while the open project stays the kind-0 one.
        w.recentActions().at(1)->trigger();
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(recent_->entries(), QStringList{first});
        QCOMPARE(w.project().deviceKind, 0);
    }

    void startupOptions() {
        // "--screenshot" takes the following word as its value, so "shot.png" is not taken for a
        // file to open and file stays empty.
        const StartupOptions o = parseStartupOptions(
            {QStringLiteral("korvex"), QStringLiteral("--quit-after-show"), QStringLiteral("--screenshot"),
             QStringLiteral("shot.png")});
        QVERIFY(o.quitAfterShow);
        QCOMPARE(o.screenshot, QStringLiteral("shot.png"));
        QVERIFY(o.file.isEmpty());
        // An unknown option is reported through error rather than ignored.
        QVERIFY(!parseStartupOptions({QStringLiteral("korvex"), QStringLiteral("--bogus")}).error.isEmpty());
    }

    // Every command with a key shows it in its menu, the texts that name their
    // own key (File, Undo) once.
    void menusShowTheirShortcuts_data() {
        // Storing Cmd in a data column relies on the meta-type declaration above the class.
        QTest::addColumn<Cmd>("command");
        QTest::addColumn<QString>("key");
        QTest::newRow("New") << Cmd::New << QStringLiteral("Ctrl+N");
        QTest::newRow("Open") << Cmd::Open << QStringLiteral("Ctrl+O");
        QTest::newRow("Save") << Cmd::Save << QStringLiteral("Ctrl+S");
        QTest::newRow("Undo") << Cmd::Undo << QStringLiteral("Ctrl+Z");
        QTest::newRow("Redo") << Cmd::Redo << QStringLiteral("Ctrl+Y");
        QTest::newRow("Serial Connection") << Cmd::SerialConnection << QStringLiteral("Ctrl+P");
        QTest::newRow("Ethernet Connection") << Cmd::EthernetConnection << QStringLiteral("Ctrl+Q");
        QTest::newRow("Upload") << Cmd::Upload << QStringLiteral("Ctrl+U");
        QTest::newRow("Download") << Cmd::Download << QStringLiteral("Ctrl+D");
        QTest::newRow("Conflict Detection") << Cmd::ConflictDetection << QStringLiteral("Ctrl+T");
        QTest::newRow("Export EXCEL") << Cmd::ExportExcel << QStringLiteral("Ctrl+E");
        QTest::newRow("Debug") << Cmd::Debug << QStringLiteral("Ctrl+K");
        QTest::newRow("Calculate Mapping") << Cmd::CalculateMapping << QStringLiteral("Ctrl+M");
    }

    void menusShowTheirShortcuts() {
        QFETCH(Cmd, command);
        QFETCH(QString, key);
        MainWindow& w = openWindow();
        QAction* a = w.action(command);
        bool inAMenu = false;
        for (QAction* top : w.menuBar()->actions())
            if (top->menu() && top->menu()->actions().contains(a)) inAMenu = true;
        QVERIFY(inAMenu);
        // The menu text carries the key after a tab; exactly two parts means the key appears once,
        // even for captions that already name their key.
        const QStringList parts = a->text().split(QLatin1Char('\t'));
        QCOMPARE(parts.size(), 2);
        // The caption part is not checked, only that the text after the tab is this key.
        QCOMPARE(parts.at(1), key);
        // A tool button's caption stays without it.
        if (w.toolBar()->actions().contains(a)) QVERIFY(!a->iconText().contains(key));
    }

    void connectionCommandsFollowDeviceKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("serial");
        QTest::addColumn<bool>("ethernet");
        // Only kind 4 enables the Ethernet connection; every other kind listed enables the serial
        // one instead.
        QTest::newRow("DeviceNet") << 0 << true << false;
        QTest::newRow("no fieldbus") << 2 << true << false;
        QTest::newRow("PROFIBUS") << 3 << true << false;
        QTest::newRow("EtherNet/IP") << 4 << false << true;
    }

    void connectionCommandsFollowDeviceKind() {
        QFETCH(int, kind);
        QFETCH(bool, serial);
        QFETCH(bool, ethernet);
        const QString path = writeKindFile(kind, QStringLiteral("kind.kvx"));
        MainWindow& w = openWindow();
        // Enabling is checked after opening, so it must follow the kind of the file just loaded.
        QVERIFY(w.openFile(path));
        QCOMPARE(w.action(Cmd::SerialConnection)->isEnabled(), serial);
        QCOMPARE(w.action(Cmd::EthernetConnection)->isEnabled(), ethernet);
    }

    void toolEnablingByVariant_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<bool>("flag243");
        QTest::addColumn<bool>("flag233b");
        QTest::addColumn<bool>("mappingTools");
        QTest::addColumn<bool>("conflict");
        QTest::addColumn<bool>("autoMap");
        QTest::addColumn<bool>("debug");
        // Columns after kind are the three project flags and the frame's mapping-tools flag,
        // followed by the expected conflict, auto-mapping and debug states; e.g. "243 stops
        // conflict and debug" keeps auto-mapping on while the other two go off.
        QTest::newRow("new project") << 3 << true << false << false << true << true << true << true;
        // With mapping tools off on an extended project, conflict detection and auto-mapping go
        // off while debug stays on.
        QTest::newRow("subnet 1 not master") << 3 << true << false << false << false << false << false << true;
        QTest::newRow("EtherNet/IP debugs") << 4 << true << false << false << true << true << true << true;
        QTest::newRow("DeviceNet has no debug") << 0 << true << false << false << true << true << true << false;
        QTest::newRow("233b debugs any kind") << 0 << true << false << true << true << true << true << true;
        QTest::newRow("243 stops conflict and debug") << 3 << true << true << false << true << false << true << false;
        // With extendedSettingsFlag false, mapping tools off no longer disables conflict detection
        // or auto-mapping, as the "subnet 1 not master" row does.
        QTest::newRow("old file ignores mapping flag") << 3 << false << false << false << false << true << true << true;
        QTest::newRow("old file, kind 2 has no automap") << 2 << false << false << false << true << true << false << false;
        // Kind 1 with flag 243 on an old file ends with all three tools off.
        QTest::newRow("old file with 243") << 1 << false << true << false << true << false << false << false;
    }

    void toolEnablingByVariant() {
        QFETCH(int, kind);
        QFETCH(bool, extended);
        QFETCH(bool, flag243);
        QFETCH(bool, flag233b);
        QFETCH(bool, mappingTools);
        QFETCH(bool, conflict);
        QFETCH(bool, autoMap);
        QFETCH(bool, debug);
        Project p;
        // Defaults for the kind come first, then the three flags overwrite what the row dictates.
        resetToDefaults(p, kind);
        p.flags.extendedSettingsFlag = extended;
        p.flags.legacyFlag243 = flag243;
        p.flags.legacyFlag233b = flag233b;
        FrameFlags flags;
        flags.mappingToolsEnabled = mappingTools;
        // commandEnabling is computed from the project and frame flags alone, so these rows need
        // no window.
        const CommandEnabling e = commandEnabling(p, flags);
        QCOMPARE(e.conflictDetection, conflict);
        QCOMPARE(e.calculateMapping, autoMap);
        QCOMPARE(e.debug, debug);
        // Whatever the row, upload, download, export and base-address editing stay enabled and
        // cancelling the base address stays disabled.
        QVERIFY(e.upload && e.download && e.exportExcel && e.editBaseAddress);
        QVERIFY(!e.cancelBaseAddress);
    }

    void calculateMappingAsksRecalculatesAndMarksModified() {
        MainWindow& w = openWindow();
        // A non-zero address and a cleared modified flag make both effects of the recalculation
        // visible.
        w.project().subnet(0).commands[0].mappingAddress = "20";
        w.project().modified = false;
        // No button is scripted, so the question takes its default button, which is Yes.
        w.action(Cmd::CalculateMapping)->trigger();  // default button: Yes
        QCOMPARE(ui_->boxes.size(), 1);
        QCOMPARE(ui_->boxes.at(0).text, qtext(texts::MappingCalculateQuestion));
        QCOMPARE(QString::fromStdString(w.project().subnet(0).commands[0].mappingAddress), QStringLiteral("0"));
        QVERIFY(w.project().modified);
        QVERIFY(select(w, QStringLiteral("Subnet/Node-1/Read Holding Registers")));
        // Row 4 of the table shows the recalculated address in hexadecimal notation, "0" plus the
        // "H" suffix.
        QCOMPARE(cell(w, 4, 1), QStringLiteral("0H"));
    }

    void exportExcelSaysWhereTheWorkbookWent() {
        MainWindow& w = openWindow();
        // The save path has no extension; the expected file below is that path plus ".xlsx", made
        // absolute.
        ui_->savePaths.enqueue(tempPath(QStringLiteral("project")));
        w.action(Cmd::ExportExcel)->trigger();
        const QString written = QFileInfo(tempPath(QStringLiteral("project.xlsx"))).absoluteFilePath();
        QVERIFY2(QFile::exists(written), qPrintable(ui_->boxTexts().join('|')));
        // Exactly one box names the absolute path written, the status bar repeats it, and no file
        // is opened afterwards.
        QCOMPARE(ui_->boxTexts(), QStringList{qtext(Message{texts::ExportWritten, {written.toStdString()}})});
        QCOMPARE(w.statusBar()->currentMessage(), qtext(Message{texts::ExportWrittenStatus, {written.toStdString()}}));
        QVERIFY(ui_->openedUrls.isEmpty());
    }

    // An EtherNet/IP project is compared over Ethernet: the search window picks
    // the gateway first, as for an Upload; leaving it compares nothing and
    // touches nothing. (The comparison itself: ethernet_dialogs_test.cpp.)
    void gatewayCompareOverEthernetStartsWithTheSearch() {
        // The previous value is kept so it can be put back before any check runs, so a failing
        // check cannot leave the variable changed.
        const QByteArray saved = qgetenv("KORVEX_SEARCH_BROADCAST");
        qputenv("KORVEX_SEARCH_BROADCAST", "127.255.255.255");  // nothing leaves the machine
        MainWindow& w = openWindow();
        QVERIFY(w.openFile(writeKindFile(4, QStringLiteral("ethernet.kvx"))));
        const std::vector<std::uint8_t> before = projectFileBytes(w.project());
        bool searched = false;
        // The trigger below runs the search dialog modally and blocks; this timer fires inside
        // that nested loop every 20 ms, rejects the dialog once it is the active modal widget and
        // records that it appeared.
        QTimer driver;
        driver.setInterval(20);
        connect(&driver, &QTimer::timeout, this, [&searched] {
            if (auto* search = qobject_cast<SearchDialog*>(QApplication::activeModalWidget())) {
                searched = true;
                search->reject();
            }
        });
        driver.start();
        w.action(Cmd::CompareWithGateway)->trigger();
        // The trigger returns only after the dialog has been rejected, so stopping here ends the
        // polling.
        driver.stop();
        if (saved.isEmpty()) qunsetenv("KORVEX_SEARCH_BROADCAST");
        else qputenv("KORVEX_SEARCH_BROADCAST", saved);
        QVERIFY(searched);
        QCOMPARE(ui_->boxTexts(), QStringList{});
        QVERIFY(!w.compareWindow());
        // Comparing the serialized bytes shows the cancelled search left the project untouched.
        QVERIFY(projectFileBytes(w.project()) == before);
    }

    // ---- Help, About, splash, desktop files ----

    void helpContent_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("launcher");
        QTest::addColumn<QString>("message");
        // The expected failure text fills three arguments: the usual failure line, the reason for
        // this row and the product page text.
        const auto failed = [](const Text& why) {
            return qtext(Message{texts::HelpOpenFailedWhy,
                                 {texts::HelpOpenFailed.str(), why.str(), texts::ProductPage.str()}});
        };
        // Off line, a single disconnected message is shown and no URL is opened, even though
        // opening would succeed.
        QTest::newRow("off line") << false << true << true << qtext(texts::NetworkDisconnected);
        QTest::newRow("on line") << true << true << true << QString();
        QTest::newRow("on line, browser fails") << true << false << true << failed(texts::HelpLauncherFailed);
        // The launcher flag picks which reason appears when the browser cannot be opened.
        QTest::newRow("on line, no launcher") << true << false << false << failed(texts::HelpNoLauncher);
    }

    void helpContent() {
        QFETCH(bool, online);
        QFETCH(bool, opens);
        QFETCH(bool, launcher);
        QFETCH(QString, message);
        MainWindow& w = openWindow();
        ui_->online = online;
        ui_->openUrlResult = opens;
        ui_->launcher = launcher;
        // Only rows where opening fails carry a message built from the parts above, so only they
        // are checked for its first and last line.
        if (!opens) {
            // Why it failed and the address to open by hand, after the usual words.
            QVERIFY(message.startsWith(QStringLiteral("Open failed!\n")));
            QVERIFY(message.endsWith(QStringLiteral("\nhttps://korvex.example.com/tessaly")));
        }
        w.action(Cmd::Content)->trigger();
        QCOMPARE(ui_->boxTexts(), message.isEmpty() ? QStringList{} : QStringList{message});
        // The URL is handed over exactly once whenever on line, whether or not opening succeeds.
        QCOMPARE(ui_->openedUrls.size(), online ? 1 : 0);
        // Checked on every row, independent of the scripted settings.
        QVERIFY(qtext(texts::NetworkDisconnected).endsWith(QChar(0xFF01)));
    }

    void messageBoxIsWideEnoughForItsTitle() {
        // The real widget services show an actual QMessageBox, unlike the scripted ones.
        WidgetUiServices real;
        BoxRequest request;
        request.title = QStringLiteral("A title far longer than the text of its box");
        request.text = qtext(texts::HelpOpenFailed);
        request.buttons = {qtext(texts::AppButtonOk)};
        int width = 0;
        int titleWidth = 0;
        // The zero-delay timer fires inside the box's modal loop; it measures the box and its
        // title text, then rejects it so messageBox returns.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            width = box->width();
            titleWidth = box->fontMetrics().horizontalAdvance(request.title);
            box->reject();
        });
        real.messageBox(nullptr, request);
        // A non-zero title width shows the timer actually found the box.
        QVERIFY(titleWidth > 0);
        // The box must be at least the width computed for its title with the application font, and
        // wider than the title's own text.
        QVERIFY2(width >= messageBoxMinimumWidth(request.title, QFontMetrics(QApplication::font())) && width > titleWidth,
                 qPrintable(QStringLiteral("%1 wide for a %2 wide title").arg(width).arg(titleWidth)));
    }

    void aboutShowsLogoOrEmptyArea() {
        const QString logo = tempPath(QStringLiteral("logo.png"));
        // A small 16 by 16 image is enough to give the label a non-null pixmap.
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(logo));
        AboutDialog with(nullptr, logo);
        QCOMPARE(with.windowTitle(), QStringLiteral("About Software Korvex"));
        QVERIFY(!with.logoLabel()->pixmap().isNull());
        AboutDialog without(nullptr, tempPath(QStringLiteral("missing.png")));
        QVERIFY(without.logoLabel()->pixmap().isNull());
        // A missing logo leaves the pixmap null but keeps the label the same size as with a logo.
        QCOMPARE(without.logoLabel()->size(), with.logoLabel()->size());
        QVERIFY(!without.findChildren<QLabel*>().isEmpty());
        bool version = false;
        // Every label is searched, since the version line can be in any of them.
        for (QLabel* l : without.findChildren<QLabel*>()) version = version || l->text() == QStringLiteral("Version 1.5.1");
        QVERIFY(version);
    }

    void splashCountsDownAndClosesEarly() {
        SplashDialog splash;
        splash.show();
        // The countdown starts at 7 and each tick lowers it by one, so six ticks leave "Close
        // (1)".
        QCOMPARE(splash.closeButton()->text(), QStringLiteral("Close (7)"));
        // tick is called directly, so the test does not wait on the splash's own timer.
        for (int i = 0; i < 6; ++i) splash.tick();
        QCOMPARE(splash.closeButton()->text(), QStringLiteral("Close (1)"));
        QVERIFY(splash.isVisible());
        // The seventh tick reaches zero, closes the splash and accepts it.
        splash.tick();
        QVERIFY(!splash.isVisible());
        QCOMPARE(splash.result(), int(QDialog::Accepted));

        SplashDialog early;
        early.show();
        // Clicking Close before the countdown ends hides the splash at once.
        early.closeButton()->click();
        QVERIFY(!early.isVisible());
    }

    void desktopFilesWrittenOnceIntoDataHome() {
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        // The desktop files go under XDG_DATA_HOME, pointed here into the test's temporary
        // directory.
        qputenv("XDG_DATA_HOME", dir_->path().toLocal8Bit());
        // The path holds a space, so the Exec line must quote it before the "%f" file placeholder.
        const QString exe = QStringLiteral("/opt/my tools/korvex");
        // The return value tells whether anything was written: true the first time, false when the
        // files already match, true again for a new executable path.
        QVERIFY(registerFileAssociation(exe, false));
        const DesktopFiles files = userDesktopFiles();
        QVERIFY(files.desktopEntry.startsWith(dir_->path()));
        QFile desktop(files.desktopEntry);
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(desktop.readAll());
        QVERIFY(entry.contains(QStringLiteral("Exec=\"/opt/my tools/korvex\" %f\n")));
        QVERIFY(entry.contains(QStringLiteral("MimeType=application/x-korvex-project;")));
        QFile mime(files.mimePackage);
        QVERIFY(mime.open(QIODevice::ReadOnly));
        QVERIFY(mime.readAll().contains("<glob pattern=\"*.kvx\"/>"));
        // In place and unchanged: nothing is written again.
        QVERIFY(!registerFileAssociation(exe, false));
        // A moved executable updates the entry.
        QVERIFY(registerFileAssociation(QStringLiteral("/usr/bin/korvex"), false));
        if (saved.isEmpty()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", saved);
    }
};

int main(int argc, char** argv) {
    StartupAndToolsTest test;
    // The test object and command line are passed to runWindowTest, whose result becomes the
    // process exit code.
    return runWindowTest(test, argc, argv);
}

#include "startup_and_tools_test.moc"

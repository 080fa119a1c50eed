/*
 * Reads the command line into StartupOptions, then runs the application with them. The run
 * registers the file association when needed and shows the splash unless asked not to. It opens
 * the main window with the given file or a new project, adds serial ports and selects a tree item.
 * Unless the run is scripted it restores the layout. It may open the conflict view, and for
 * scripted runs it arranges a timed screenshot or an immediate exit. It then runs the event loop
 * and saves the layout afterwards.
 */
#include "app/startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/desktop_integration.h"
#include "app/main_window.h"
#include "app/mapping/mapping_conflict_view.h"
#include "app/qt_text.h"
#include "app/recent_files.h"
#include "app/splash_dialog.h"
#include "app/ui_services.h"
#include "io/port_list.h"
#include "model/data_paths.h"
#include "model/texts.h"
#include "model/version.h"

namespace korvex::app {

StartupOptions parseStartupOptions(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(qtext(texts::AppTitle));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption noSplash(QStringLiteral("no-splash"), qtext(texts::CliNoSplash));
    const QCommandLineOption quitAfterShow(QStringLiteral("quit-after-show"), qtext(texts::CliQuitAfterShow));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), qtext(texts::CliScreenshot),
                                        QStringLiteral("FILE.png"));
    const QCommandLineOption select(QStringLiteral("select"), qtext(texts::CliSelect), QStringLiteral("PATH"));
    const QCommandLineOption conflictView(QStringLiteral("conflict-view"), qtext(texts::CliConflictView));
    const QCommandLineOption serialPort(QStringLiteral("serial-port"), qtext(texts::CliSerialPort),
                                        QStringLiteral("PATH"));
    parser.addOptions({noSplash, quitAfterShow, screenshot, select, conflictView, serialPort});
    parser.addPositionalArgument(QStringLiteral("file"), qtext(texts::CliFile), QStringLiteral("[FILE.kvx]"));

    StartupOptions out;
    // On a parse error only `error` is filled in; every other field keeps its default.
    if (!parser.parse(args)) {
        out.error = parser.errorText();
        return out;
    }
    if (parser.isSet(help) || parser.isSet(version)) {
        out.helpShown = true;
        // When both help and version are asked for, the help text wins.
        const QString text = parser.isSet(help) ? parser.helpText()
                                                : QStringLiteral("korvex %1\n").arg(QString::fromLatin1(kVersion));
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return out;
    }
    out.noSplash = parser.isSet(noSplash);
    out.quitAfterShow = parser.isSet(quitAfterShow);
    out.screenshot = parser.value(screenshot);
    out.select = parser.value(select);
    out.conflictView = parser.isSet(conflictView);
    out.serialPorts = parser.values(serialPort);
    // Ports from the environment are appended after those from the command line, so the
    // command-line ports come first.
    for (const std::string& path : io::portsFromEnvironment()) out.serialPorts.append(QString::fromStdString(path));
    // The positional arguments are joined with spaces, so a path split into several arguments is
    // put back together. With no arguments the result is empty and a new project is created.
    out.file = parser.positionalArguments().join(QLatin1Char(' ')).trimmed();
    return out;
}

int runKorvex(const StartupOptions& options, UiServices& ui) {
    // The file association for the user, unless an installation brought its own
    // (a second entry in the user's folder would hide it); failures are ignored.
    if (installedDesktopEntry(toPathBytes(QCoreApplication::applicationDirPath())).empty())
        registerFileAssociation(QCoreApplication::applicationFilePath(), options.updateDesktopCaches);

    if (!options.noSplash) {
        SplashDialog splash;
        splash.exec();
    }

    RecentFiles recent;
    MainWindow window(ui, recent);
    window.addSerialPorts(options.serialPorts);
    if (options.file.isEmpty()) {
        window.newProject();
    } else if (!window.openFile(options.file)) {
        return 1;
    }
    window.enumerateSerialPorts();
    if (!options.select.isEmpty() && !window.selectPath(options.select))
        std::fprintf(stderr, "korvex: no tree item %s\n", options.select.toLocal8Bit().constData());
    // Scripted runs neither restore nor save the layout, so their pictures do not depend on stored
    // settings and do not change them.
    const bool scripted = options.quitAfterShow || !options.screenshot.isEmpty();
    QSettings settings;
    if (!scripted) window.restoreLayout(settings);
    window.show();

    // The plain view, as the conflict command shows it once the base-address
    // question is declined.
    std::unique_ptr<ConflictViewDialog> conflict;
    if (options.conflictView) {
        conflict = std::make_unique<ConflictViewDialog>(&window, window.project(), nullptr);
        // A zero delay opens the dialog once the event loop is running, after the window has been
        // shown. The captured `conflict` stays alive until this function returns, which is after
        // exec.
        QTimer::singleShot(0, conflict.get(), [&conflict] { conflict->open(); });
    }

    int code = 0;
    if (!options.screenshot.isEmpty()) {
        // Give the window a moment to lay out its panes before the picture.
        QTimer::singleShot(300, &window, [&window, &options, &code] {
            // The grab takes the active modal dialog when there is one, such as the conflict view,
            // and the main window otherwise.
            QWidget* shown = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &window;
            if (!shown->grab().save(options.screenshot, "PNG")) {
                std::fprintf(stderr, "%s\n",
                             qtext(Message{texts::ScreenshotFailed, {options.screenshot.toStdString()}})
                                 .toLocal8Bit()
                                 .constData());
                // A failed save makes the loop end with 1. That value is also kept in `code`,
                // which the return prefers.
                code = 1;
            }
            QCoreApplication::exit(code);
        });
    } else if (options.quitAfterShow) {
        // A zero-delay exit lets the window be shown once before the loop ends with 0.
        QTimer::singleShot(0, &window, [] { QCoreApplication::exit(0); });
    }
    const int loop = QApplication::exec();
    if (!scripted) window.saveLayout(settings);
    // A screenshot failure overrides whatever the event loop returned.
    return code != 0 ? code : loop;
}

}  // namespace korvex::app

// Korvex desktop application.
#include <QApplication>
#include <cstdio>
#include <string_view>

#include "app/startup.h"
#include "app/ui_services.h"
#include "model/version.h"

namespace {

// --help and --version only print: they are answered without a display, before
// the window's application (and its platform plugin) starts.
bool asksOnlyForText(int argc, char** argv) {
    // Starts at 1 to skip the program name; any one of these options anywhere on the line is
    // enough.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "-?" || arg == "--help-all" || arg == "--version" || arg == "-v")
            return true;
    }
    return false;
}

bool failed(const korvex::app::StartupOptions& options) {
    if (options.error.isEmpty()) return false;
    // Writes the parser's error to stderr in the local encoding; main then exits with status 2.
    std::fprintf(stderr, "korvex: %s\n", options.error.toLocal8Bit().constData());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before any application object exists, so the text-only path and the window path see the
    // same names and version.
    QCoreApplication::setOrganizationName(QStringLiteral("Korvex"));
    QCoreApplication::setApplicationName(QStringLiteral("Korvex"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(korvex::kVersion));

    // A core application alone answers help and version. If parsing reports neither an error nor
    // shown help, that object goes out of scope and the full application parses the arguments
    // again.
    if (asksOnlyForText(argc, argv)) {
        QCoreApplication textOnly(argc, argv);
        const korvex::app::StartupOptions options = korvex::app::parseStartupOptions(QCoreApplication::arguments());
        if (failed(options)) return 2;
        if (options.helpShown) return 0;
    }

    QApplication app(argc, argv);
    const korvex::app::StartupOptions options = korvex::app::parseStartupOptions(QCoreApplication::arguments());
    if (failed(options)) return 2;
    if (options.helpShown) return 0;
    korvex::app::WidgetUiServices ui;
    return korvex::app::runKorvex(options, ui);
}

#include "app/compare/result_placement.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "app/window_layout.h"

namespace korvex::app {
namespace {

// Narrower than this, the list is better read in the dock.
constexpr QSize kSmallestBeside(360, 240);
// The dock takes at most this share of the main window's width.
constexpr double kDockShareMax = 0.45;

QRect availableAreaOf(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void dockInto(QMainWindow* main, QWidget* result) {
    auto* dock = new QDockWidget(result->windowTitle(), main);
    dock->setObjectName(QStringLiteral("compareDock"));
    dock->setAttribute(Qt::WA_DeleteOnClose);
    const int wanted = result->width();
    result->setWindowFlags(Qt::Widget);
    dock->setWidget(result);
    main->addDockWidget(Qt::RightDockWidgetArea, dock);
    main->resizeDocks({dock}, {std::min(wanted, static_cast<int>(main->width() * kDockShareMax))}, Qt::Horizontal);
    // The window's Close ends the dock too.
    QObject::connect(result, &QObject::destroyed, dock, &QObject::deleteLater);
    dock->show();
    result->show();
}

// Keeps `result` in front of the modal window that produced it while that is
// open (and not blocked by it), then of the main window again.
void inFrontOf(QWidget* result, QWidget* producer) {
    QWidget* main = result->parentWidget() ? result->parentWidget()->window() : nullptr;
    result->winId();
    producer->winId();
    result->windowHandle()->setTransientParent(producer->windowHandle());
    const auto backToMain = [result, main] {
        if (result->windowHandle() && main && main->windowHandle())
            result->windowHandle()->setTransientParent(main->windowHandle());
    };
    if (auto* dialog = qobject_cast<QDialog*>(producer)) QObject::connect(dialog, &QDialog::finished, result, backToMain);
    QObject::connect(producer, &QObject::destroyed, result, backToMain);
}

}  // namespace

void showResultWindow(QWidget* result) {
    QWidget* main = result->parentWidget() ? result->parentWidget()->window() : nullptr;
    if (main) {
        const QSize smallest = result->minimumSizeHint().expandedTo(kSmallestBeside);
        const QRect spot = besideGeometry(main->frameGeometry(), result->size(), smallest, availableAreaOf(main));
        if (spot.isValid()) {
            result->setGeometry(spot);
        } else if (auto* frame = qobject_cast<QMainWindow*>(main)) {
            dockInto(frame, result);
            return;
        }
    }
    QWidget* producer = QApplication::activeModalWidget();
    if (producer && producer != result && producer != main) inFrontOf(result, producer);
    result->show();
    result->raise();
    result->activateWindow();
}

}  // namespace korvex::app

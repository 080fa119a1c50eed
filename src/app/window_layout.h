#pragma once
// Where the main window opens and what it keeps between runs. Its sizes are
// fitted to the available area of the screen (at any scale factor the logical
// area may be much smaller than the window's usual size), and its geometry and
// pane layout are remembered in the user's settings; a remembered geometry that
// fits no screen any more is ignored.
#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <array>
#include <optional>

class QSettings;

namespace korvex::app {

// Room left around a fitted window for the frame and title bar that a window
// manager adds, so the whole frame stays on the screen.
inline constexpr QSize kFrameAllowance(16, 48);

// `wanted`, made smaller where it does not fit into `available` less the frame
// allowance (never below 1 x 1).
QSize fittedSize(QSize wanted, QSize available);

// A window of the fitted size, centred in the available area.
QRect centredGeometry(QSize wanted, const QRect& available);

// Whether the window geometry (without its frame) lies inside the available area
// of one of the screens.
bool fitsAScreen(const QRect& geometry, const QList<QRect>& availableAreas);

// A remembered geometry on the screens now attached: kept where it fits one,
// otherwise made smaller where it is too large for the screen it overlaps most
// (the first when it overlaps none) and moved onto it, frame included. An
// invalid geometry gives an invalid one.
QRect fittedGeometry(const QRect& remembered, const QList<QRect>& availableAreas);

// A remembered pane size along one side of a window `windowExtent` long: at
// most `share` of it.
int fittedPaneSize(int remembered, int windowExtent, double share);

// Where a window of `wanted` size goes beside a main window whose frame is
// `mainFrame`, on the screen area `available`: to its right, else to its left,
// at the main window's top, narrowed (down to `minimum`) and shortened to the
// room there. Invalid when neither side has room: the window would cover the
// main window.
QRect besideGeometry(const QRect& mainFrame, QSize wanted, QSize minimum, const QRect& available);

// The available areas of the screens now attached.
QList<QRect> availableScreenAreas();

// The panes in the order the focus visits them (Tab, Shift+Tab, F6, Shift+F6).
enum class Pane { Tree, Grid, Prompt };
inline constexpr int kPaneCount = 3;

// The pane after `current` (nullopt: the focus is in none of them) going
// `forward` or back, skipping panes that are not shown; nullopt when none is.
std::optional<Pane> paneAfter(std::optional<Pane> current, bool forward, const std::array<bool, kPaneCount>& shown);

// What the window remembers between runs.
struct RememberedLayout {
    QRect geometry;     // the normal (not maximised) geometry, without the frame
    bool maximized = false;
    QByteArray panes;   // QMainWindow::saveState: dock positions and sizes
};

// Reads the remembered layout; nullopt when nothing usable was stored.
std::optional<RememberedLayout> readRememberedLayout(QSettings& settings);
void writeRememberedLayout(QSettings& settings, const RememberedLayout& layout);

}  // namespace korvex::app

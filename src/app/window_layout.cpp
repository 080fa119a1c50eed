/*
 * Fits window sizes and positions to screen areas while leaving room for a frame of
 * kFrameAllowance (16 x 48): 8 px on each side and at the bottom, and the remaining 40 px above
 * the window for the title bar. fittedSize sets the size for centredGeometry and fittedGeometry,
 * while besideGeometry places a second window next to the main window's frame. paneAfter cycles
 * the focus through the panes that are shown. The settings pair reads and writes geometry, the
 * maximised flag and the pane state under the same group and keys, so what is written is what is
 * read back.
 */
#include "app/window_layout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <algorithm>

namespace korvex::app {

namespace {

const char* const kGroup = "MainWindow";
const char* const kGeometryKey = "geometry";
const char* const kMaximizedKey = "maximized";
const char* const kPanesKey = "panes";

}  // namespace

QSize fittedSize(QSize wanted, QSize available) {
    // Example: wanted 1200 x 900 on an available 1280 x 720 gives a room of 1264 x 672 and a
    // result of 1200 x 672.
    const QSize room = (available - kFrameAllowance).expandedTo(QSize(1, 1));
    // The second expandedTo keeps a zero or negative wanted size at 1 x 1.
    return wanted.boundedTo(room).expandedTo(QSize(1, 1));
}

QRect centredGeometry(QSize wanted, const QRect& available) {
    const QSize size = fittedSize(wanted, available.size());
    // The sides and the bottom of a frame are thin, its title bar is not: most of
    // the allowance goes above the window.
    const int titleRoom = kFrameAllowance.height() - kFrameAllowance.width() / 2;
    const int spare = available.height() - size.height();
    const int x = available.left() + (available.width() - size.width()) / 2;
    // titleRoom is 48 - 8 = 40. With an available height of 720 at top 0 and a window 672 high,
    // spare is 48, half of it is 24 and min(40, 48) is 40, so y is 40. With a spare of 400, half
    // of it (200) wins and the window is plainly centred.
    const int y = available.top() + std::max(spare / 2, std::min(titleRoom, spare));
    return QRect(QPoint(x, y), size);
}

bool fitsAScreen(const QRect& geometry, const QList<QRect>& availableAreas) {
    if (!geometry.isValid()) return false;
    // The whole rectangle must lie inside a single area; a window straddling two screens does not
    // fit even when the screens together cover it.
    return std::any_of(availableAreas.begin(), availableAreas.end(),
                       [&](const QRect& area) { return area.contains(geometry); });
}

QRect fittedGeometry(const QRect& remembered, const QList<QRect>& availableAreas) {
    // An invalid QRect is the answer for "no usable geometry".
    if (!remembered.isValid() || availableAreas.isEmpty()) return {};
    if (fitsAScreen(remembered, availableAreas)) return remembered;
    // The first area stays chosen when nothing overlaps, because overlap starts at 0 and only a
    // strictly larger overlap replaces it; on ties the earlier area wins.
    QRect area = availableAreas.first();
    qint64 overlap = 0;
    for (const QRect& candidate : availableAreas) {
        const QRect common = candidate.intersected(remembered);
        // The product is taken in 64 bits so that large areas cannot overflow int.
        const qint64 size = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (size > overlap) {
            overlap = size;
            area = candidate;
        }
    }
    const QSize size = fittedSize(remembered.size(), area.size());
    // The frame's sides take half the allowance's width each; its title bar
    // most of the height (as for a centred window).
    const int side = kFrameAllowance.width() / 2;
    const int titleRoom = kFrameAllowance.height() - side;
    // Clamps into [low, high]; when the window is wider than the room, high falls below low and
    // the window is pinned to low, its left or top edge.
    const auto placed = [](int at, int low, int high) { return high < low ? low : std::clamp(at, low, high); };
    // Example: an area from x 0 to 1919 and a width of 1900 give low 8 and high 1920 - 8 - 1900 =
    // 12, so x ends up between 8 and 12.
    const int x = placed(remembered.x(), area.left() + side, area.right() + 1 - side - size.width());
    const int y = placed(remembered.y(), area.top() + titleRoom, area.bottom() + 1 - side - size.height());
    return QRect(QPoint(x, y), size);
}

int fittedPaneSize(int remembered, int windowExtent, double share) {
    // most is at least 1, so the clamp range below is never reversed. Example: extent 800 and
    // share 0.4 give 320; a remembered 500 becomes 320, and 0 becomes 1.
    const int most = std::max(1, static_cast<int>(windowExtent * share));
    return std::clamp(remembered, 1, most);
}

QRect besideGeometry(const QRect& mainFrame, QSize wanted, QSize minimum, const QRect& available) {
    const int side = kFrameAllowance.width() / 2;
    const int titleRoom = kFrameAllowance.height() - side;
    const int top = std::max(mainFrame.top(), available.top()) + titleRoom;
    const int height = std::min(wanted.height(), available.bottom() + 1 - side - top);
    // A window shorter than its minimum height would not fit below the title room, so no place is
    // given.
    if (height < minimum.height()) return {};
    // The room between the main window's frame and the screen's edge, less
    // the new window's own frame.
    const int rightRoom = available.right() - mainFrame.right() - 2 * side;
    const int leftRoom = mainFrame.left() - available.left() - 2 * side;
    // Example: a screen from x 0 to 1919 and a main frame ending at 1399 give rightRoom 1919 -
    // 1399 - 16 = 504. A wanted width of 600 becomes 504, x is 1408, and the new frame ends at
    // 1919.
    if (rightRoom >= minimum.width()) {
        const int width = std::min(wanted.width(), rightRoom);
        return QRect(mainFrame.right() + 1 + side, top, width, height);
    }
    if (leftRoom >= minimum.width()) {
        const int width = std::min(wanted.width(), leftRoom);
        // On the left, the window ends one side frame width before the main frame's left edge.
        return QRect(mainFrame.left() - side - width, top, width, height);
    }
    return {};
}

QList<QRect> availableScreenAreas() {
    QList<QRect> areas;
    // There is one entry per screen, in screens() order, so fittedGeometry's fallback area is the
    // first screen's.
    for (const QScreen* screen : QGuiApplication::screens()) areas.append(screen->availableGeometry());
    return areas;
}

std::optional<Pane> paneAfter(std::optional<Pane> current, bool forward, const std::array<bool, kPaneCount>& shown) {
    // From no pane, forward starts at the first and back at the last.
    int at = current ? static_cast<int>(*current) : (forward ? -1 : kPaneCount);
    for (int i = 0; i < kPaneCount; ++i) {
        // The double modulo keeps a step back in range: ((-1 % 3) + 3) % 3 = 2. At most kPaneCount
        // steps are taken, and the last one comes back to current itself, so a current pane that
        // is the only one shown returns itself.
        at = ((forward ? at + 1 : at - 1) % kPaneCount + kPaneCount) % kPaneCount;
        if (shown[static_cast<size_t>(at)]) return static_cast<Pane>(at);
    }
    return std::nullopt;
}

std::optional<RememberedLayout> readRememberedLayout(QSettings& settings) {
    settings.beginGroup(QLatin1String(kGroup));
    RememberedLayout layout;
    const QVariant geometry = settings.value(QLatin1String(kGeometryKey));
    // A missing key gives an empty QVariant, whose toRect is invalid and whose byte array is
    // empty.
    layout.geometry = geometry.toRect();
    layout.maximized = settings.value(QLatin1String(kMaximizedKey), false).toBool();
    layout.panes = settings.value(QLatin1String(kPanesKey)).toByteArray();
    settings.endGroup();
    // The group has already been closed on both paths. A stored maximised flag on its own does not
    // make the layout usable.
    if (!layout.geometry.isValid() && layout.panes.isEmpty()) return std::nullopt;
    return layout;
}

void writeRememberedLayout(QSettings& settings, const RememberedLayout& layout) {
    settings.beginGroup(QLatin1String(kGroup));
    // The geometry is stored as a QRect variant, which is what toRect expects on reading.
    settings.setValue(QLatin1String(kGeometryKey), layout.geometry);
    settings.setValue(QLatin1String(kMaximizedKey), layout.maximized);
    settings.setValue(QLatin1String(kPanesKey), layout.panes);
    settings.endGroup();
}

}  // namespace korvex::app

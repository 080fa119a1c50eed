#pragma once
// What the trend pane keeps and when it redraws, without a window: up to
// kMaxTrendCurves curves, each a series of (time, value) points; points older
// than the span (10 minutes unless chosen) behind the newest are dropped; a
// paused trend keeps collecting but does not redraw; and a redraw is due at
// most once per kTrendRedrawMs whatever the report rate. Times are
// milliseconds on the caller's clock.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace korvex::monitor {

inline constexpr std::size_t kMaxTrendCurves = 8;
inline constexpr std::int64_t kDefaultTrendSpanMs = 10 * 60 * 1000;
inline constexpr std::int64_t kTrendRedrawMs = 100;

struct TrendPoint {
    std::int64_t timeMs = 0;
    double value = 0;
};

struct TrendCurve {
    std::string key;    // the command (or report kind) the value comes from
    std::size_t index;  // which value of the report
    std::string name;   // as the legend shows it
    std::deque<TrendPoint> points;
};

class TrendBuffer {
public:
    explicit TrendBuffer(std::int64_t spanMs = kDefaultTrendSpanMs) : spanMs_(spanMs) {}

    // Adds a curve for value `index` of the reports of `key`. False when the
    // trend already shows kMaxTrendCurves curves; an existing curve is kept.
    bool addCurve(const std::string& key, std::size_t index, const std::string& name);
    void removeCurve(std::size_t curve);
    const std::vector<TrendCurve>& curves() const { return curves_; }

    // A report's values at `nowMs`: each curve of `key` takes its value when
    // the report has one. Points older than the span are dropped.
    void addValues(const std::string& key, const std::vector<double>& values, std::int64_t nowMs);

    void setSpan(std::int64_t spanMs);
    std::int64_t span() const { return spanMs_; }

    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // Whether the view should be drawn now: something changed since the last
    // redraw, the trend is not paused, and the last redraw is at least
    // kTrendRedrawMs ago. Call redrawn() after drawing.
    bool redrawDue(std::int64_t nowMs) const;
    void redrawn(std::int64_t nowMs);

    // The points of curve `curve` to draw, at most about `most` of them: with
    // more, each run of points gives its lowest and highest (in time order) and
    // the newest point is always drawn, so a spike is never lost while a
    // 10-minute curve at full report rate stays cheap to draw.
    std::vector<TrendPoint> pointsToDraw(std::size_t curve, std::size_t most) const;

    // The saved data: a header "time_ms" and the curve names, then one line
    // per point time with each curve's value there (empty where it has none).
    std::string csv() const;

private:
    void dropOld();

    std::vector<TrendCurve> curves_;
    std::int64_t spanMs_;
    std::int64_t newestMs_ = 0;
    std::optional<std::int64_t> lastRedrawMs_;
    bool changed_ = false;
    bool paused_ = false;
};

}  // namespace korvex::monitor

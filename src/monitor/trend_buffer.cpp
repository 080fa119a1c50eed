/*
 * Holds the trend curves' points, trims them to the time span, and decides when and what the pane
 * draws. addValues appends to every curve of a report key and advances newestMs_, and dropOld
 * trims all curves from that time. Every edit sets changed_, and only redrawn clears it, so a
 * caller pairs each drawing after redrawDue with a call to redrawn. pointsToDraw thins one curve
 * for drawing, and csv writes all curves side by side by time.
 */
#include "monitor/trend_buffer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "model/csv_field.h"
#include "monitor/report_values.h"

namespace korvex::monitor {
namespace {

// Shortest text that reads back to the same double, independent of the locale, with nan and inf
// spelled as floatText spells them.
std::string numberText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

// A duplicate key and index returns true and keeps the existing curve and its name, even when the
// trend is full.
bool TrendBuffer::addCurve(const std::string& key, std::size_t index, const std::string& name) {
    for (const auto& c : curves_)
        if (c.key == key && c.index == index) return true;
    if (curves_.size() >= kMaxTrendCurves) return false;
    curves_.push_back({key, index, name, {}});
    changed_ = true;
    return true;
}

void TrendBuffer::removeCurve(std::size_t curve) {
    if (curve >= curves_.size()) return;
    curves_.erase(curves_.begin() + static_cast<std::ptrdiff_t>(curve));
    changed_ = true;
}

void TrendBuffer::addValues(const std::string& key, const std::vector<double>& values, std::int64_t nowMs) {
    // newestMs_ never moves back, so a late nowMs still adds its point but trimming stays against
    // the newest time.
    newestMs_ = std::max(newestMs_, nowMs);
    for (auto& c : curves_) {
        // A curve whose index the report lacks gets no point from it.
        if (c.key != key || c.index >= values.size()) continue;
        c.points.push_back({nowMs, values[c.index]});
        changed_ = true;
    }
    dropOld();
}

void TrendBuffer::setSpan(std::int64_t spanMs) {
    // Spans below 1 ms become 1, and a shorter span trims at once.
    spanMs_ = std::max<std::int64_t>(spanMs, 1);
    dropOld();
    changed_ = true;
}

void TrendBuffer::dropOld() {
    // A point exactly one span old is kept: with newest at 600000 and a span of 600000, a point at
    // 0 stays.
    const std::int64_t oldest = newestMs_ - spanMs_;
    for (auto& c : curves_) {
        while (!c.points.empty() && c.points.front().timeMs < oldest) c.points.pop_front();
    }
}

bool TrendBuffer::redrawDue(std::int64_t nowMs) const {
    if (paused_ || !changed_) return false;
    // The first redraw is due as soon as something changed; later redraws come at least
    // kTrendRedrawMs apart.
    return !lastRedrawMs_ || nowMs - *lastRedrawMs_ >= kTrendRedrawMs;
}

void TrendBuffer::redrawn(std::int64_t nowMs) {
    lastRedrawMs_ = nowMs;
    changed_ = false;
}

std::vector<TrendPoint> TrendBuffer::pointsToDraw(std::size_t curve, std::size_t most) const {
    if (curve >= curves_.size()) return {};
    const auto& points = curves_[curve].points;
    // Below 4, most / 2 can be 0 or 1, which would make the run division below impossible or
    // pointless, so all points are returned.
    if (points.size() <= most || most < 4) return {points.begin(), points.end()};
    // Runs are rounded up, so there are at most most / 2 runs, each giving up to two points, plus
    // perhaps the newest. For example, 1000 points with most 100 give runs of 20, so 50 runs and
    // at most 101 points.
    const std::size_t run = (points.size() + most / 2 - 1) / (most / 2);
    std::vector<TrendPoint> out;
    out.reserve(most + 1);
    for (std::size_t start = 0; start < points.size(); start += run) {
        const auto begin = points.begin() + static_cast<std::ptrdiff_t>(start);
        const auto end = points.begin() + static_cast<std::ptrdiff_t>(std::min(start + run, points.size()));
        // NaN compares false both ways: it is never picked as a low or a high.
        auto low = begin;
        auto high = begin;
        for (auto it = begin; it != end; ++it) {
            if (it->value < low->value || std::isnan(low->value)) low = it;
            if (it->value > high->value || std::isnan(high->value)) high = it;
        }
        if (low == high) {
            out.push_back(*low);
        } else {
            // Low and high go out in time order so the drawn line keeps its shape.
            out.push_back(low < high ? *low : *high);
            out.push_back(low < high ? *high : *low);
        }
    }
    // The newest point is appended unless the last run already ended with it.
    if (out.back().timeMs != points.back().timeMs || out.back().value != points.back().value) out.push_back(points.back());
    return out;
}

std::string TrendBuffer::csv() const {
    std::string out = "time_ms";
    for (const auto& c : curves_) out += "," + csvField(c.name);
    out += "\r\n";
    // Points of the same time share a line; a curve with two points in the
    // same millisecond gets a second line of that time.
    using Row = std::vector<std::optional<double>>;
    // The map keeps the rows of all curves sorted by time.
    std::map<std::int64_t, std::vector<Row>> rows;
    for (std::size_t i = 0; i < curves_.size(); ++i) {
        for (const auto& p : curves_[i].points) {
            auto& sameTime = rows[p.timeMs];
            // A curve takes the first row of that time where its slot is still empty, so its
            // second point in the same millisecond opens a new row.
            auto free = std::find_if(sameTime.begin(), sameTime.end(), [i](const Row& r) { return !r[i]; });
            if (free == sameTime.end()) free = sameTime.insert(sameTime.end(), Row(curves_.size()));
            (*free)[i] = p.value;
        }
    }
    for (const auto& [time, sameTime] : rows) {
        for (const Row& row : sameTime) {
            out += std::to_string(time);
            // Slots a curve has no point for become empty fields.
            for (const auto& v : row) out += "," + (v ? numberText(*v) : std::string());
            out += "\r\n";
        }
    }
    return out;
}

}  // namespace korvex::monitor

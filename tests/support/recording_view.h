/*
 * Overrides MemoryView's drawing, run and message calls so that each one only stores what it was
 * given: points per series, a range per chart, each colour map's state, extent and stops, the run
 * stages, the last stop report, messages, advice and console lines. A test drives the code under
 * test and then reads these stores through the accessors or the public fields. The accessors use
 * map operator[], so asking about a series, chart or map that was never touched inserts and
 * returns a default: no points, an unfixed zero range, an inactive map or a zero extent.
 */
#pragma once
// A View for tests: controls in memory with the main window's start-up
// values, and a record of everything drawn and shown.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/memory_view.h"

namespace lumbo::testing {

// A chart's range as last set: fixed with lo and hi after FixRange, all defaults after
// ReleaseRange or when never set.
struct Range {
    bool fixed = false;
    double lo = 0, hi = 0;
};

struct ColorStop {
    double value;
    Rgb colour;
};

// Fields are in the order SetColorMapExtent passes them (x0, x1, y0, y1), which the brace
// initialisation there relies on.
struct Extent {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

class RecordingView : public MemoryView {
public:
    using Points = std::vector<std::pair<double, double>>;

    // Only clears are logged, as "clear " plus the series' number, so a test can check their
    // order; AddPoint leaves no log line.
    void ClearSeries(SeriesId series) override { series_[series].clear(); log_.push_back("clear " + Name(series)); }
    void AddPoint(SeriesId series, double x, double y) override { series_[series].emplace_back(x, y); }
    void FixRange(ChartId chart, double lo, double hi) override { ranges_[chart] = {true, lo, hi}; }
    void ReleaseRange(ChartId chart) override { ranges_[chart] = {}; }
    // One counter for every chart: a test can tell that repaints happened, not which chart had
    // them.
    void Repaint(ChartId) override { ++repaints; }
    void SetColorMapActive(ColorMapId map, bool active) override { active_[map] = active; }
    void SetColorMapExtent(ColorMapId map, double x0, double x1, double y0, double y1) override {
        extents_[map] = {x0, x1, y0, y1};
    }
    void ClearColorScale(ColorMapId map) override { scales_[map].clear(); }
    void AddColorStop(ColorMapId map, double value, Rgb colour) override { scales_[map].push_back({value, colour}); }

    void RunStageStarted(RunStage stage) override { stages.push_back(stage); }
    // Only the latest stop is kept, and each later call overwrites it.
    void RunStopped(RunStage stage, int32_t row, int32_t rows) override { stoppedAt = {stage, row, rows}; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowMessageWithAdvice(const std::string& text, const std::string& line) override {
        messages.push_back(text);
        advice.push_back(line);
    }
    void WriteConsoleLine(const std::string& text) override { consoleLines.push_back(text); }
    // The hook runs after the count has gone up, so it already sees this call counted; it lets a
    // test act at each event pump of the code under test.
    void ProcessEvents() override {
        ++eventsProcessed;
        if (onProcessEvents) onProcessEvents();
    }

    // Not const, because operator[] inserts an empty entry for an unknown series; the reference
    // stays valid, since std::map never moves its elements.
    const Points& SeriesPoints(SeriesId series) { return series_[series]; }
    Range ChartRange(ChartId chart) { return ranges_[chart]; }
    bool ColorMapActive(ColorMapId map) { return active_[map]; }
    Extent ColorMapExtent(ColorMapId map) { return extents_[map]; }
    const std::vector<ColorStop>& ColorScale(ColorMapId map) { return scales_[map]; }

    struct StopReport {
        RunStage stage = RunStage::LocalCosts;
        int32_t row = 0, rows = 0;
        // Lets a test compare stoppedAt with an expected report directly.
        bool operator==(const StopReport& o) const { return stage == o.stage && row == o.row && rows == o.rows; }
    };
    std::vector<RunStage> stages;
    std::optional<StopReport> stoppedAt;
    std::vector<std::string> messages;
    std::vector<std::string> advice;  // the advice shown under a message, in order
    std::vector<std::string> consoleLines;
    std::vector<std::string> log_;
    int eventsProcessed = 0;
    int repaints = 0;
    std::function<void()> onProcessEvents;

    // The series' enum value as decimal text: a series whose value is 3 gives "3", as in the log
    // lines.
    static std::string Name(SeriesId series) { return std::to_string(static_cast<int>(series)); }

private:
    std::map<SeriesId, Points> series_;
    std::map<ChartId, Range> ranges_;
    std::map<ColorMapId, bool> active_;
    std::map<ColorMapId, Extent> extents_;
    std::map<ColorMapId, std::vector<ColorStop>> scales_;
};

}  // namespace lumbo::testing

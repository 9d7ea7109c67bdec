#pragma once
// Where the engine's named charts, series, colour maps, controls and progress
// bar live in the two windows. Each window and panel binds its own widgets
// here as it builds them; the windows' View looks them up and nothing else
// needs to know which class holds them. A panel that adds a control the
// engine reads or writes binds it here.
#include <map>
#include <utility>

#include "core/view.h"

class QCPCurve;
class QProgressBar;
class QWidget;

namespace lumbo {

class LumboChart;
class MatrixColorMap;

class ViewBindings {
public:
    void Bind(ChartId chart, LumboChart* widget) { charts_[chart] = widget; }
    void Bind(SeriesId series, LumboChart* chart, QCPCurve* curve) { series_[series] = {chart, curve}; }
    void Bind(ColorMapId map, LumboChart* chart, MatrixColorMap* colorMap) { maps_[map] = {chart, colorMap}; }
    void Bind(Control control, QWidget* widget) { controls_[control] = widget; }
    void BindProgress(QProgressBar* bar) { progress_ = bar; }

    // Null for what is not bound.
    LumboChart* Chart(ChartId chart) const;
    LumboChart* ChartOf(SeriesId series) const;
    QCPCurve* Series(SeriesId series) const;
    LumboChart* ChartOf(ColorMapId map) const;
    MatrixColorMap* ColorMap(ColorMapId map) const;
    QWidget* Widget(Control control) const;
    QProgressBar* Progress() const { return progress_; }

private:
    template <typename Key, typename Value>
    static Value Find(const std::map<Key, Value>& map, Key key) {
        const auto it = map.find(key);
        return it == map.end() ? Value() : it->second;
    }

    std::map<ChartId, LumboChart*> charts_;
    std::map<SeriesId, std::pair<LumboChart*, QCPCurve*>> series_;
    std::map<ColorMapId, std::pair<LumboChart*, MatrixColorMap*>> maps_;
    std::map<Control, QWidget*> controls_;
    QProgressBar* progress_ = nullptr;
};

}  // namespace lumbo

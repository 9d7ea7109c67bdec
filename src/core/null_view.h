/*
 * NullView drops every chart, progress, message and console call and stores no control state. Each
 * read returns a constant: empty text, unchecked, and selection index 0.
 */
#pragma once
// A View that shows nothing: for runs that no window or console follows
// (the quality tools' alignments on copies of a model).
#include "core/view.h"

namespace lumbo {

class NullView : public View {
public:
    void ClearSeries(SeriesId) override {}
    void AddPoint(SeriesId, double, double) override {}
    void FixRange(ChartId, double, double) override {}
    void ReleaseRange(ChartId) override {}
    void Repaint(ChartId) override {}
    void SetColorMapActive(ColorMapId, bool) override {}
    void SetColorMapExtent(ColorMapId, double, double, double, double) override {}
    void ClearColorScale(ColorMapId) override {}
    void AddColorStop(ColorMapId, double, Rgb) override {}
    std::string Text(Control) const override { return {}; }
    void SetText(Control, const std::string&) override {}
    bool Checked(Control) const override { return false; }
    void SetChecked(Control, bool) override {}
    // MemoryView answers -1 for an unset selection, but here every selection reads as index 0.
    int SelectedIndex(Control) const override { return 0; }
    void SetSelectedIndex(Control, int) override {}
    void SetEnabled(Control, bool) override {}
    void SetProgress(int, int, int, int) override {}
    void SetProgressPosition(int) override {}
    void StepProgress() override {}
    void ProcessEvents() override {}
    void ShowMessage(const std::string&) override {}
    void WriteConsoleLine(const std::string&) override {}
};

}  // namespace lumbo

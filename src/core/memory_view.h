/*
 * MemoryView drops every chart and console call. It keeps text, check, selection and enabled state
 * for each control, so these can be read back. It also stores the progress settings, which
 * ProgressPosition and ProgressMaximum then report.
 */
#pragma once
// A View whose controls live in memory with the main window's start-up
// values and whose charts draw nothing. The command line uses it as it is;
// the tests' recording fake builds on it.
#include <map>
#include <string>

#include "core/view.h"

namespace lumbo {

class MemoryView : public View {
public:
    MemoryView();

    void ClearSeries(SeriesId) override {}
    void AddPoint(SeriesId, double, double) override {}
    void FixRange(ChartId, double, double) override {}
    void ReleaseRange(ChartId) override {}
    void Repaint(ChartId) override {}
    void SetColorMapActive(ColorMapId, bool) override {}
    void SetColorMapExtent(ColorMapId, double, double, double, double) override {}
    void ClearColorScale(ColorMapId) override {}
    void AddColorStop(ColorMapId, double, Rgb) override {}

    std::string Text(Control control) const override;
    void SetText(Control control, const std::string& text) override;
    bool Checked(Control control) const override;
    void SetChecked(Control control, bool checked) override;
    int SelectedIndex(Control control) const override;
    void SetSelectedIndex(Control control, int index) override;
    void SetEnabled(Control control, bool enabled) override;
    // Reads back what SetEnabled stored; a control never set counts as enabled.
    bool Enabled(Control control) const;

    void SetProgress(int minimum, int maximum, int step, int position) override;
    void SetProgressPosition(int position) override { progressPosition_ = position; }
    // Adds the step from the last SetProgress, which is 1 until then, and does not stop at the
    // maximum.
    void StepProgress() override { progressPosition_ += progressStep_; }
    int ProgressPosition() const { return progressPosition_; }
    int ProgressMaximum() const { return progressMaximum_; }

    void ProcessEvents() override {}
    void ShowMessage(const std::string&) override {}
    void WriteConsoleLine(const std::string&) override {}

private:
    std::map<Control, std::string> text_;
    std::map<Control, bool> checked_;
    std::map<Control, int> selected_;
    std::map<Control, bool> enabled_;
    // Progress starts at position 0 of a 0 to 100 range with step 1, until SetProgress replaces
    // all four.
    int progressMinimum_ = 0, progressMaximum_ = 100, progressStep_ = 1, progressPosition_ = 0;
};

}  // namespace lumbo

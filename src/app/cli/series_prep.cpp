/*
 * Parses the per-series preprocessing options shared by the commands and applies them through the
 * same controls as the Pre-Process page. TakeSeries and TakeSeriesPrep leave the caller's index on
 * the last word they consume, so the parser's own ++i moves on to the next option. ApplySeriesPrep
 * then sets the view's controls and calls Process.
 */
#include "app/cli/series_prep.h"

#include "app/cli/align_command.h"
#include "app/cli/arguments.h"
#include "core/controls.h"
#include "prep/preprocessing.h"

namespace lumbo::cli {

int TakeSeries(const std::vector<std::string>& args, size_t& i) {
    // The option is copied before TakeValue moves i, so the error can still name it.
    const std::string option = args[i];
    const std::string series = TakeValue(args, i);
    if (series == "data") return 0;
    if (series == "target") return 1;
    // Only the lower-case words are accepted; "Data" is refused.
    throw UsageError(option + " takes data or target, not \"" + series + "\"");
}

bool TakeSeriesPrep(const std::vector<std::string>& args, size_t& i, SeriesPrep (&prep)[2]) {
    const std::string& a = args[i];
    if (a == "--detrend") {
        SeriesPrep& p = prep[TakeSeries(args, i)];
        // After TakeSeries, args[i] is the series word, so the message names it. Data and target
        // may each take the option once.
        if (p.detrend) throw UsageError("--detrend " + args[i] + " given twice");
        p.detrend = true;
        return true;
    }
    if (a == "--taner") {
        SeriesPrep& p = prep[TakeSeries(args, i)];
        if (p.taner) throw UsageError("--taner " + args[i] + " given twice");
        // The label carries the series word, so an error reads like "--taner target".
        const std::vector<std::string> band = TakeValues(args, i, 3, "--taner " + args[i], "LF HF ROLL");
        p.taner = true;
        p.lf = band[0];
        p.hf = band[1];
        p.roll = band[2];
        return true;
    }
    return false;
}


bool ApplySeriesPrep(WorkingState& state, View& view, int series, const SeriesPrep& prep) {
    // The series is chosen first so that the checkboxes and texts apply to it. The filter texts
    // are set only when the filter is on, and otherwise stay as they were.
    view.SetSelectedIndex(Control::SeriesChoice, series);
    view.SetChecked(Control::RemoveTrend, prep.detrend);
    view.SetChecked(Control::TanerFilter, prep.taner);
    if (prep.taner) {
        view.SetText(Control::FilterLow, prep.lf);
        view.SetText(Control::FilterHigh, prep.hf);
        view.SetText(Control::FilterRoll, prep.roll);
    }
    return Process(state, view);
}

}  // namespace lumbo::cli

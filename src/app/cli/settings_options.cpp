/*
 * Parses the settings options common to the aligning commands into SettingsOverrides, one field
 * per option, leaving fields unset when their option is absent. Each branch consumes its values by
 * moving i. Numbers are read against the field's caption, so an error names the field.
 * CheckSettingsOptions is a separate pass because a conflict between options can only be seen once
 * every word has been read.
 */
#include "app/cli/settings_options.h"

#include "app/cli/align_command.h"
#include "app/cli/arguments.h"
#include "core/controls.h"
#include "core/numbers.h"

namespace lumbo::cli {

RateBand TakeRateBand(const std::vector<std::string>& args, size_t& i) {
    // Both values must exist after the option: with five words and i = 3, 3 + 2 >= 5 refuses it.
    // The words are read directly rather than through TakeValue.
    if (i + 2 >= args.size()) throw UsageError("--rate-band needs two values: LO HI");
    const auto lo = ParseDecimal(args[i + 1]), hi = ParseDecimal(args[i + 2]);
    // The negated comparisons also refuse a value for which every comparison is false. For
    // example, "0.5 2" passes, "2 2" fails because HI must exceed LO, and "0 1" fails because LO
    // must be above 0.
    if (!lo || !hi || !(*lo > 0) || !(*hi > *lo)) {
        throw UsageError("--rate-band needs two numbers with 0 < LO < HI, not \"" + args[i + 1] + "\" \"" +
                         args[i + 2] + "\"");
    }
    // i is left on HI so the caller's ++i skips both values.
    i += 2;
    return RateBand{static_cast<double>(*lo), static_cast<double>(*hi), false};
}

bool TakeSettingsOption(const std::vector<std::string>& args, size_t& i, SettingsOptions& options) {
    SettingsOverrides& o = options.overrides;
    const std::string& a = args[i];
    // Consumes the option's value and reads it as a number, with the field's caption for the error
    // message.
    const auto number = [&](Control field) {
        const std::string text = TakeValue(args, i);
        return ReadNumberText(ControlCaption(field), text);
    };
    if (a == "--interval") {
        const std::string text = TakeValue(args, i);
        // The interval is kept both as a number and as typed text, which the loaders use for
        // resampling.
        o.interval = ReadNumberText(ControlCaption(Control::DataInterval), text);
        options.intervalText = text;
    } else if (a == "--min-rate") {
        o.minRate = number(Control::MinRate);
    } else if (a == "--max-rate") {
        o.maxRate = number(Control::MaxRate);
    } else if (a == "--rate-band") {
        o.band = TakeRateBand(args, i);
    } else if (a == "--window") {
        o.window = ReadIntegerText(Control::WindowLength, TakeValue(args, i));
    } else if (a == "--elasticity") {
        o.elasticity = number(Control::Elasticity);
    } else if (a == "--hiatuses") {
        // --hiatuses and --no-hiatuses set the same field, so whichever comes last wins.
        o.hiatuses = true;
    } else if (a == "--no-hiatuses") {
        o.hiatuses = false;
    } else if (a == "--method") {
        const std::string m = TakeValue(args, i);
        // Both the lower-case and the capitalised spellings are accepted.
        if (m == "euclide" || m == "Euclide") o.method = kEuclide;
        else if (m == "correlation" || m == "Correlation") o.method = kCorrelation;
        else throw UsageError("--method takes euclide or correlation, not \"" + m + "\"");
    } else if (a == "--matrices") {
        const std::string m = TakeValue(args, i);
        if (m == "auto") o.matrices = MatrixMode::Auto;
        else if (m == "full") o.matrices = MatrixMode::Full;
        else if (m == "lean") o.matrices = MatrixMode::Lean;
        else throw UsageError("--matrices takes full, lean or auto, not \"" + m + "\"");
    } else {
        return false;
    }
    return true;
}

void CheckSettingsOptions(const SettingsOptions& options) {
    const SettingsOverrides& o = options.overrides;
    // Either rate limit alone already conflicts with a band.
    if (o.band && (o.minRate || o.maxRate)) {
        throw UsageError("--rate-band cannot be combined with --min-rate or --max-rate");
    }
}

}  // namespace lumbo::cli

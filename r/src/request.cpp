/*
 * Turns the two R lists that a command receives, its inputs and its settings, into one
 * ModelRequest for the engine. Element finds each named entry. NumberText and NumberTextAt turn R
 * numbers into text so that the engine parses them itself. TakeSeries builds each series either
 * from a file or from two numeric columns. TakeModelRequest reads the inputs first and then the
 * settings, and only after all settings are read does it check rules that span several of them.
 * Any value it refuses raises a usage_error through Usage and stops the whole request.
 */
#include "align/cost_rows.h"
#include "core/controls.h"
#include "core/numbers.h"
#include "core/series_checks.h"
#include "posterior/posterior_files.h"
#include "request.h"

#include <cmath>

namespace lumbo::r {

namespace {

// Gives nullopt when the setting is absent or R's NULL. Any other value must be exactly one
// number, or NumberText raises a usage error naming the setting.
std::optional<std::string> OptionalText(const Rcpp::List& list, const char* name) {
    SEXP value = Element(list, name);
    if (Rf_isNull(value)) return std::nullopt;
    return NumberText(value, name);
}

// Accepts only a length-one character vector that is not NA. For example, c("a", "b"),
// NA_character_ and 3 are all refused with a usage error that uses `name`.
std::string Word(SEXP value, const std::string& name) {
    if (TYPEOF(value) != STRSXP || Rf_length(value) != 1 || STRING_ELT(value, 0) == NA_STRING) {
        Usage(name + " takes one character string");
    }
    return CHAR(STRING_ELT(value, 0));
}

// "data", "target" or both, as 0 and 1.
std::vector<int> SeriesList(SEXP value, const std::string& name) {
    // NULL means no series and gives an empty list. For example, c("target", "data") gives {1, 0},
    // while c("data", "data") fails on its second entry.
    std::vector<int> taken;
    if (Rf_isNull(value)) return taken;
    if (TYPEOF(value) != STRSXP) Usage(name + " takes \"data\", \"target\" or both");
    for (R_xlen_t i = 0; i < Rf_xlength(value); ++i) {
        // An NA entry is shown as "NA" in the error rather than being read as text.
        const std::string word = STRING_ELT(value, i) == NA_STRING ? "NA" : CHAR(STRING_ELT(value, i));
        const int series = word == "data" ? 0 : word == "target" ? 1 : -1;
        if (series < 0) Usage(name + " takes \"data\" or \"target\", not \"" + word + "\"");
        // A linear scan is enough here, because at most two distinct series can ever be taken.
        for (int t : taken) {
            if (t == series) Usage(name + " " + word + " given twice");
        }
        taken.push_back(series);
    }
    return taken;
}

// Accepts integer or double vectors and refuses factors, whose codes are integers but not the
// user's numbers. Rcpp converts integers to doubles, and `what` is the series' source name used in
// the message.
std::vector<double> Doubles(SEXP value, const std::string& what) {
    if (!Rf_isNumeric(value) || Rf_isFactor(value)) Usage(what + " must be numbers");
    const Rcpp::NumericVector numbers(value);
    return std::vector<double>(numbers.begin(), numbers.end());
}

// A file wins: once "file" is given, any source, positions or values in the same list are ignored.
// With "columns", the file goes through the table import. Without it, the file is left to the
// role's own reader. With no file, "source" must be given, because Word refuses R's NULL.
SeriesInput TakeSeries(const Rcpp::List& described, Role role) {
    SeriesInput series;
    SEXP file = Element(described, "file");
    if (!Rf_isNull(file)) {
        series.file = Word(file, "a file name");
        SEXP columns = Element(described, "columns");
        if (!Rf_isNull(columns)) {
            const std::string text = Word(columns, "columns");
            SeriesImportRequest request;
            if (!ParseColumnPair(text, request)) {
                Usage("columns needs two columns X,Y (numbers from 1, or names), not \"" + text + "\"");
            }
            series.importColumns = request;
        }
        return series;
    }
    series.source = Word(Element(described, "source"), "source");
    series.columns.positions = Doubles(Element(described, "positions"), series.source);
    series.columns.values = Doubles(Element(described, "values"), series.source);
    // A file cannot hold a number that is not finite (its reader refuses the
    // line); here the row is named, counted from 1 as R counts rows.
    const bool tiePoints = role == Role::TimeModel;
    // For a time model, positions are tie point depths and values are times, so the messages name
    // them that way.
    const std::pair<const std::vector<double>*, const char*> columns[] = {
        {&series.columns.positions, tiePoints ? "tie point depth in row" : "position in row"},
        {&series.columns.values, tiePoints ? "tie point time in row" : "value in row"}};
    for (const auto& [values, what] : columns) {
        const std::string problem = NotFinite(*values, what);
        // NotFinite returns an empty string when every value is finite. Otherwise its text is
        // thrown as an input_error prefixed by the source name.
        if (!problem.empty()) throw Failure("input_error", "\"" + series.source + "\": " + problem);
    }
    return series;
}

}  // namespace

// An unnamed list gives NULL. If a name appears twice, the first match wins.
SEXP Element(const Rcpp::List& list, const char* name) {
    if (Rf_isNull(list.names())) return R_NilValue;
    const Rcpp::CharacterVector names = list.names();
    for (R_xlen_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return list[i];
    }
    return R_NilValue;
}

// Each case it does not accept falls through to Usage: an index past the end, NA, factors,
// logicals, other types, and non-finite doubles. Integers become plain decimal text, and doubles
// become their shortest round-trip text.
std::string NumberTextAt(SEXP value, R_xlen_t i, const std::string& name) {
    if (i < Rf_xlength(value)) {
        if (TYPEOF(value) == STRSXP && STRING_ELT(value, i) != NA_STRING) return CHAR(STRING_ELT(value, i));
        if (TYPEOF(value) == INTSXP && INTEGER(value)[i] != NA_INTEGER && !Rf_isFactor(value)) {
            return std::to_string(INTEGER(value)[i]);
        }
        if (TYPEOF(value) == REALSXP && std::isfinite(REAL(value)[i])) return posterior::ShortestText(REAL(value)[i]);
    }
    Usage(name + " takes numbers, not NA or text that is none");
}

std::string NumberText(SEXP value, const std::string& name) {
    // Requires length exactly one, so c(1, 2) is refused here rather than being silently cut to
    // its first element.
    if (Rf_length(value) != 1) Usage(name + " takes one number");
    return NumberTextAt(value, 0, name);
}

ModelRequest TakeModelRequest(const Rcpp::List& inputs, const Rcpp::List& settings) {
    ModelRequest request;
    if (SEXP project = Element(inputs, "project"); !Rf_isNull(project)) request.project = Word(project, "project");
    if (SEXP params = Element(inputs, "params"); !Rf_isNull(params)) request.params = Word(params, "params");
    const std::pair<const char*, Role> roles[] = {
        {"data", Role::Data}, {"target", Role::Target}, {"tmodel", Role::TimeModel}};
    // Each series present fills its own optional slot. A series that is absent leaves its slot
    // empty, so the loaders can tell "not given" apart from "empty".
    for (const auto& [name, role] : roles) {
        SEXP described = Element(inputs, name);
        if (Rf_isNull(described)) continue;
        std::optional<SeriesInput>& slot =
            role == Role::Data ? request.data : role == Role::Target ? request.target : request.timeModel;
        slot = TakeSeries(Rcpp::List(described), role);
    }

    SettingsOverrides& o = request.overrides;
    // Returns nullopt for an unset setting. Otherwise the text is read with the caption of the
    // matching control, so any error names the control the user would see.
    const auto number = [&](const char* name, Control field) -> std::optional<long double> {
        const auto text = OptionalText(settings, name);
        if (!text) return std::nullopt;
        return ReadNumberText(ControlCaption(field), *text);
    };
    // The interval is kept both as a number and as the text typed. That text is later put into the
    // interval control before the loaders resample.
    if (const auto text = OptionalText(settings, "interval")) {
        o.interval = ReadNumberText(ControlCaption(Control::DataInterval), *text);
        request.intervalText = *text;
    }
    o.minRate = number("min_rate", Control::MinRate);
    o.maxRate = number("max_rate", Control::MaxRate);
    o.elasticity = number("elasticity", Control::Elasticity);
    if (const auto text = OptionalText(settings, "window")) o.window = ReadIntegerText(Control::WindowLength, *text);
    if (SEXP band = Element(settings, "rate_band"); !Rf_isNull(band)) {
        if (Rf_length(band) != 2) Usage("rate_band takes two numbers c(lo, hi)");
        const std::string loText = NumberTextAt(band, 0, "rate_band");
        const std::string hiText = NumberTextAt(band, 1, "rate_band");
        const auto a = ParseDecimal(loText), b = ParseDecimal(hiText);
        // Writing the test as !(*a > 0) also refuses NaN. For example, c(0.5, 2) passes, while
        // c(2, 0.5) and c(0, 1) are refused.
        if (!a || !b || !(*a > 0) || !(*b > *a)) {
            Usage("rate_band needs two numbers with 0 < lo < hi, not \"" + loText + "\" \"" + hiText + "\"");
        }
        o.band = RateBand{static_cast<double>(*a), static_cast<double>(*b), false};
    }
    if (SEXP method = Element(settings, "method"); !Rf_isNull(method)) {
        const std::string m = Word(method, "method");
        // Both the lower-case and capitalised spellings are accepted; any other spelling is a
        // usage error.
        if (m == "euclide" || m == "Euclide") o.method = kEuclide;
        else if (m == "correlation" || m == "Correlation") o.method = kCorrelation;
        else Usage("method takes \"euclide\" or \"correlation\", not \"" + m + "\"");
    }
    if (SEXP hiatuses = Element(settings, "hiatuses"); !Rf_isNull(hiatuses)) {
        // Accepts exactly one logical value that is not NA.
        if (TYPEOF(hiatuses) != LGLSXP || Rf_length(hiatuses) != 1 || LOGICAL(hiatuses)[0] == NA_LOGICAL) {
            Usage("hiatuses takes TRUE or FALSE");
        }
        o.hiatuses = LOGICAL(hiatuses)[0] != 0;
    }
    if (SEXP matrices = Element(settings, "matrices"); !Rf_isNull(matrices)) {
        const std::string m = Word(matrices, "matrices");
        if (m == "auto") o.matrices = MatrixMode::Auto;
        else if (m == "full") o.matrices = MatrixMode::Full;
        else if (m == "lean") o.matrices = MatrixMode::Lean;
        else Usage("matrices takes \"full\", \"lean\" or \"auto\", not \"" + m + "\"");
    }
    // This is checked only after every setting is read, so the order of entries in the settings
    // list does not matter.
    if (o.band && (o.minRate || o.maxRate)) Usage("rate_band cannot be combined with min_rate or max_rate");

    // Index 0 is the data and index 1 the target, in both invert and steps.
    for (int series : SeriesList(Element(settings, "invert"), "invert")) request.invert[series] = true;
    for (int series : SeriesList(Element(settings, "detrend"), "detrend")) request.steps[series].detrend = true;
    // Each entry name passes through SeriesList as a one-word vector, so a wrong name such as
    // "foo" gets the same message as invert. A series named twice is caught because its taner flag
    // is already set.
    if (SEXP taner = Element(settings, "taner"); !Rf_isNull(taner)) {
        const Rcpp::List bands(taner);
        if (Rf_isNull(bands.names())) Usage("taner takes list(data = c(lf, hf, roll), target = ...)");
        const Rcpp::CharacterVector names = bands.names();
        for (R_xlen_t i = 0; i < bands.size(); ++i) {
            const std::string word(names[i]);
            const std::vector<int> series = SeriesList(Rcpp::CharacterVector::create(word), "taner");
            SeriesSteps& s = request.steps[series.front()];
            if (s.taner) Usage("taner " + word + " given twice");
            const Rcpp::RObject band = bands[i];
            if (Rf_length(band) != 3) Usage("taner " + word + " takes c(lf, hf, roll)");
            const char* part[3] = {"taner lf", "taner hf", "taner roll"};
            std::string texts[3];
            // All three values are kept as text, as the user typed them, and are later typed into
            // the filter controls.
            for (int k = 0; k < 3; ++k) texts[k] = NumberTextAt(band, k, part[k]);
            s.taner = true;
            s.lf = texts[0];
            s.hf = texts[1];
            s.roll = texts[2];
        }
    }
    return request;
}

}  // namespace lumbo::r

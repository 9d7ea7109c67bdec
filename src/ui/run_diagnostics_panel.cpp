/*
 * Keeps diagnostics of completed runs, keyed by the depth and age of a sub-model's two tie points,
 * and shows those of the current sub-model. Each record also stores a multiply-xor hash of the
 * aligned series and one of the result ages inside its interval. `ShowCurrent` recomputes both
 * hashes, greys a record whose data, target or ages have since changed, and lists other sub-models
 * with current warnings. `Keep` replaces the record for the same tie points, so a rerun updates it
 * in place.
 */
#include "ui/run_diagnostics_panel.h"

#include <QLabel>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "core/numbers.h"
#include "quality/model_diagnostics.h"

namespace lumbo {
namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Mixes in the value's bit pattern, so equal doubles hash alike while 0.0 and -0.0 differ; each
// step is xor then multiply.
void Mix(uint64_t& hash, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    hash = (hash ^ bits) * kFnvPrime;
}

void Mix(uint64_t& hash, const std::vector<double>& values) {
    // The length goes in first, so splitting the same numbers differently, e.g. [1,2],[3] against
    // [1],[2,3], gives different hashes.
    hash = (hash ^ values.size()) * kFnvPrime;
    for (double v : values) Mix(hash, v);
}

// The data and target values a run aligns (as preprocessed), with their positions.
uint64_t SeriesHash(const WorkingState& state) {
    uint64_t hash = kFnvOffset;
    Mix(hash, state.dataDepths);
    Mix(hash, state.dataValues);
    Mix(hash, state.targetTimes);
    Mix(hash, state.targetValues);
    return hash;
}

// The times of the result rows strictly between two depths: what a run of the
// sub-model between them wrote (the rows at the tie points are shared with
// the neighbours).
uint64_t RowsHash(const WorkingState& state, double depth0, double depth1) {
    uint64_t hash = kFnvOffset;
    // Only rows present in both the data and the result are used; with too few depths the starting
    // value is returned unchanged.
    const int32_t rows = std::min(state.dataCount, state.result.Rows());
    if (rows <= 0 || state.result.Cols() < 2 || state.dataDepths.size() < static_cast<size_t>(rows)) return hash;
    const auto end = state.dataDepths.begin() + rows;
    // `upper_bound` needs the depths ascending. Rows strictly between the two depths are taken, so
    // with depths 0, 1, 2 and 3 and the bounds 1 and 3, only the row at depth 2 is hashed.
    for (auto it = std::upper_bound(state.dataDepths.begin(), end, depth0); it != end && *it < depth1; ++it) {
        // Column 1 holds the row's age.
        Mix(hash, state.result[static_cast<size_t>(it - state.dataDepths.begin())][1]);
    }
    return hash;
}

// A cost method of 1 is shown as "Correlation", and any other value as "Euclide".
QString SettingsText(const SubModelSettings& p) {
    return QString("Min Sed. Rate %1, Max Sed. Rate %2, window %3, %4, elasticity %5, hiatuses %6")
        .arg(QString::fromStdString(FormatGeneral(p.minRate)), QString::fromStdString(FormatGeneral(p.maxRate)))
        .arg(p.windowLength)
        .arg(p.costMethod == 1 ? "Correlation" : "Euclide", QString::fromStdString(FormatGeneral(p.elasticity)),
             p.allowHiatuses ? "on" : "off");
}

}  // namespace

// For example, "Sub-model 3: rate too high" becomes "rate too high"; a line with no ": " is
// returned as it is.
QString WithoutSubModelNumber(const std::string& line) {
    const QString text = QString::fromStdString(line);
    if (!text.startsWith("Sub-model ")) return text;
    const int colon = text.indexOf(": ");
    return colon < 0 ? text : text.mid(colon + 2);
}

// Four stacked labels are created, with only the heading visible until `ShowCurrent` fills the
// others.
RunDiagnosticsPanel::RunDiagnosticsPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("RunDiagnosticsPanel");
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    heading_ = new QLabel(this);
    heading_->setObjectName("DiagnosticsHeading");
    heading_->setWordWrap(true);
    figures_ = new QLabel(this);
    figures_->setObjectName("DiagnosticsFigures");
    figures_->setWordWrap(true);
    warningsLabel_ = new QLabel(this);
    warningsLabel_->setObjectName("DiagnosticsWarnings");
    warningsLabel_->setWordWrap(true);
    // `ShowCurrent` builds HTML for the warnings, so this label is forced to rich text.
    warningsLabel_->setTextFormat(Qt::RichText);
    others_ = new QLabel(this);
    others_->setObjectName("DiagnosticsOthers");
    others_->setWordWrap(true);
    for (QLabel* label : {heading_, figures_, warningsLabel_, others_}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
    }
    heading_->setText("Run diagnostics: shown here after a run");
    figures_->hide();
    warningsLabel_->hide();
    others_->hide();
}

// Uses the current sub-model k and reads tie points k-1 and k, so k must be at least 1 and below
// the tie arrays' size.
RunDiagnosticsPanel::Record RunDiagnosticsPanel::Describe(const WorkingState& state, RunDiagnostics diagnostics) {
    const int32_t k = state.currentSubModel;
    return Record{std::move(diagnostics),
                  state.tieDepths[k - 1],
                  state.tieTimes[k - 1],
                  state.tieDepths[k],
                  state.tieTimes[k],
                  SeriesHash(state),
                  RowsHash(state, state.tieDepths[k - 1], state.tieDepths[k])};
}

// A record matches only on exact equality of all four tie values; otherwise it is appended.
void RunDiagnosticsPanel::Keep(Record record) {
    for (Record& r : records_) {
        if (r.depth0 == record.depth0 && r.age0 == record.age0 && r.depth1 == record.depth1 && r.age1 == record.age1) {
            r = std::move(record);
            return;
        }
    }
    records_.push_back(std::move(record));
}

void RunDiagnosticsPanel::RunCompleted(const WorkingState& state) { Keep(Describe(state, DiagnoseRun(state))); }

void RunDiagnosticsPanel::Clear() { records_.clear(); }

// Returns null for sub-models outside 1 to tiePointCount-1, or when the depth and time arrays
// differ in length.
const RunDiagnosticsPanel::Record* RunDiagnosticsPanel::Find(const WorkingState& state, int32_t k) const {
    if (k < 1 || k >= state.tiePointCount || static_cast<size_t>(k) >= state.tieDepths.size() ||
        state.tieTimes.size() != state.tieDepths.size()) {
        return nullptr;
    }
    for (const Record& r : records_) {
        if (r.depth0 == state.tieDepths[k - 1] && r.age0 == state.tieTimes[k - 1] && r.depth1 == state.tieDepths[k] &&
            r.age1 == state.tieTimes[k]) {
            return &r;
        }
    }
    return nullptr;
}

// A record is current only if both the series hash and the recomputed hash of its own rows still
// match.
bool RunDiagnosticsPanel::Current(const Record& r, const WorkingState& state, uint64_t series) const {
    return r.series == series && r.rows == RowsHash(state, r.depth0, r.depth1);
}

// All labels and lists are reset first, so each call starts from an empty display.
void RunDiagnosticsPanel::ShowCurrent(const WorkingState& state) {
    warnings_.clear();
    othersWarned_.clear();
    stale_ = false;
    figures_->hide();
    warningsLabel_->hide();
    others_->hide();
    if (!state.AllLoaded() || state.tiePointCount < 2) {
        heading_->setText("Run diagnostics: shown here after a run");
        return;
    }
    const int32_t k = state.currentSubModel;
    const int32_t count = state.tiePointCount - 1;
    const uint64_t series = SeriesHash(state);
    const QString which = QString("Sub-model %1 of %2").arg(k).arg(count);
    const Record* record = Find(state, k);
    // The whole model's advice, run or not.
    const QString model = QString::fromStdString(FormatModelWarning(DiagnoseModel(state)));
    // The text is HTML-escaped; stale run warnings are grey, while the whole-model warning is
    // always highlighted.
    const auto warningHtml = [](const QString& text, bool gray) {
        const QString style = gray ? "color:gray;" : "color:#8a1c00; background:#fff0c8; font-weight:bold;";
        return "<div style='" + style + "'>&#9888; Warning: " + text.toHtmlEscaped() + "</div>";
    };
    if (!record) {
        heading_->setText("<b>" + which + "</b>: not run in this session; its run diagnostics appear here after a run");
        if (!model.isEmpty()) {
            warnings_ << "The whole model: " + model;
            warningsLabel_->setText(warningHtml(warnings_.back(), false));
            warningsLabel_->show();
        }
    } else {
        const RunDiagnostics& d = record->diagnostics;
        stale_ = !Current(*record, state, series);
        QString heading = "<b>" + which + "</b>, last run with " + SettingsText(d.settings).toHtmlEscaped();
        if (stale_) {
            heading += "<br><i>Stale: the data, the target or this sub-model's ages have changed since that run; "
                       "run it again for diagnostics of what is shown</i>";
        }
        heading_->setText(heading);
        figures_->setText(WithoutSubModelNumber(FormatDiagnostics(d)));
        figures_->setStyleSheet(stale_ ? "color: gray;" : "");
        figures_->show();
        for (const std::string& w : FormatWarnings(d)) warnings_ << WithoutSubModelNumber(w);
        QString html;
        // The green "No warnings" line appears only for a current record with no whole-model
        // warning either.
        if (warnings_.isEmpty()) {
            html = stale_ || !model.isEmpty() ? QString() : "<span style='color:#1b6e20;'>&#10003; No warnings</span>";
        } else {
            for (const QString& w : warnings_) html += warningHtml(w, stale_);
        }
        if (!model.isEmpty()) {
            warnings_ << "The whole model: " + model;
            html += warningHtml(warnings_.back(), false);
        }
        warningsLabel_->setText(html);
        warningsLabel_->setVisible(!html.isEmpty());
    }
    // Another sub-model is listed only when its record both warned and is still current.
    for (int32_t j = 1; j <= count; ++j) {
        if (j == k) continue;
        const Record* other = Find(state, j);
        if (other && other->diagnostics.Warned() && Current(*other, state, series)) othersWarned_.push_back(j);
    }
    if (!othersWarned_.empty()) {
        QStringList numbers;
        for (int32_t j : othersWarned_) numbers << QString::number(j);
        // One sub-model reads "sub-model 2", and several read "sub-models 2, 5".
        others_->setText(QString("Warnings also in sub-model%1 %2 (Page Up, Page Down)")
                             .arg(othersWarned_.size() > 1 ? "s" : "", numbers.join(", ")));
        others_->show();
    }
}

// The heading holds HTML, so it is returned as plain text.
QString RunDiagnosticsPanel::Heading() const { return QTextDocumentFragment::fromHtml(heading_->text()).toPlainText(); }

// Returns empty while the figures are hidden, even though the label may keep older text.
QString RunDiagnosticsPanel::Figures() const { return figures_->isHidden() ? QString() : figures_->text(); }

}  // namespace lumbo

/*
 * Connects the posterior dialog to the main window. The button and the menu action open a dialog
 * built on a snapshot of the working state, with the current sub-model's settings replaced by what
 * is typed. That dialog is reopened as long as its key (the model fingerprint, the current
 * sub-model, every sub-model's settings and the typed rates and interval) is unchanged. When a run
 * ends with a result, Draw puts it on the time-model and rate charts and on the path probability
 * map, and records the model's fingerprint. Sync clears those drawings once the fingerprint
 * changes. Attach must run before anything is drawn, because it makes the overlays and the map.
 */
#include "ui/posterior_tools.h"

#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "align/run_settings.h"
#include "core/fingerprint.h"
#include "io/atomic_file.h"
#include "posterior/posterior_samples.h"
#include "quality/whole_core_model.h"
#include "ui/button_action.h"
#include "ui/file_dialogs.h"
#include "ui/job_snapshot.h"
#include "ui/main_window.h"
#include "ui/whole_core_window.h"
#include "ui/matrix_charts.h"
#include "ui/path_probability_map.h"
#include "ui/plots_window.h"
#include "ui/posterior_dialog.h"
#include "ui/posterior_overlay.h"
#include "ui/qt_view.h"
#include "ui/run_controller.h"
#include "ui/status_line.h"
#include "ui/tie_point_editor.h"
#include "ui/time_model_panel.h"

namespace lumbo {

PosteriorTools::PosteriorTools(MainWindow& main, std::function<uint64_t()> fingerprint)
    : main_(main), fingerprint_(std::move(fingerprint)) {}

PosteriorTools::~PosteriorTools() = default;

QPushButton* PosteriorTools::BuildButton(QWidget* row) {
    button_ = new QPushButton("Posterior...", row);
    button_->setObjectName("PosteriorButton");
    button_->setToolTip("Age uncertainty: every path the run's lattice allows weighed by its probability; the 95 % "
                        "band, sampled paths, the rate band, the path probability and where a new tie point helps most");
    connect(button_, &QPushButton::clicked, this, [this] { main_.Guarded([this] { PosteriorClick(); }); });
    return button_;
}

void PosteriorTools::Attach(QMenu* alignment) {
    // The overlays go on charts the main window owns, so those charts must exist before Attach is
    // called.
    ages_ = std::make_unique<PosteriorAgeOverlay>(*main_.TimeModel().Chart());
    rates_ = std::make_unique<PosteriorRateOverlay>(*main_.Plots().RateChart());
    map_ = new PathProbabilityMap(&main_.Matrices());
    main_.Matrices().AddBeside(map_);
    ActionPressing(alignment, "&Posterior...", button_);
}

// Each sub-model adds five numbers in list order, so reordering or editing any sub-model's
// settings changes the key.
uint64_t PosteriorTools::Key() const {
    const WorkingState& state = main_.State();
    Fingerprint key;
    key.Add(fingerprint_());
    key.Add(static_cast<uint64_t>(state.currentSubModel));
    for (const SubModelSettings& s : state.subModelSettings) {
        key.Add({s.minRate, s.maxRate, static_cast<double>(s.windowLength), s.allowHiatuses ? 1.0 : 0.0,
                 static_cast<double>(s.costMethod)});
    }
    return key.Value();
}

void PosteriorTools::Sync() {
    const WorkingState& state = main_.State();
    // Only the model fingerprint is compared here, so changed settings alone leave the drawings in
    // place.
    if (drawn_ && fingerprint_() != drawnModel_) ClearDrawings();
    // Enabled only with data, target and time model loaded and at least two tie points; one tie
    // point disables the button.
    if (button_) button_->setEnabled(state.AllLoaded() && state.tiePointCount >= 2);
}

void PosteriorTools::PosteriorClick() {
    WorkingState& state = main_.State();
    if (!state.AllLoaded()) {
        main_.showMessage("Import Data, Target and Time Model first!");
        return;
    }
    // The current sub-model as typed on the "DTW" page, as its run would
    // take it; a field that cannot be read is refused here, naming it.
    const RunSettings typed = ReadRunSettings(state, main_.EngineView());
    ModelSnapshot snapshot = SnapshotForJob(state, main_.EngineView());
    const int32_t current = state.currentSubModel;
    // current counts from 1, hence the minus one. The snapshot then runs the typed settings, not
    // the ones last stored in the state.
    snapshot.state.subModelSettings[static_cast<size_t>(current - 1)] = RecordOf(typed);
    snapshot.dataInterval = typed.dataInterval;
    Fingerprint keyed;
    keyed.Add(Key());
    // Key reads the stored settings, so the typed rates and interval are added on top. Editing the
    // maximum rate without a run then makes a fresh dialog.
    keyed.Add(std::vector<double>{snapshot.state.subModelSettings[static_cast<size_t>(current - 1)].minRate,
                                  snapshot.state.subModelSettings[static_cast<size_t>(current - 1)].maxRate,
                                  static_cast<double>(typed.dataInterval)});
    // The last dialog again while the model and settings are those it was made of.
    if (!dialog_ || dialog_->Running() || dialogKey_ != keyed.Value()) {
        PosteriorDialogHooks hooks;
        hooks.saveFileName = [this](const QString& proposed) {
            const QString name = main_.saveFileDialog(proposed);
            // An empty name means the save did not happen, whether the dialog was cancelled or the
            // window refused the file.
            if (name.isEmpty() || main_.RefusedSave(name, "posterior table")) return QString();
            FileDialogs::Remember(name);
            return name;
        };
        hooks.save = [this](const QString& file, const std::string& bytes) {
            bool written = false;
            // written and saved_ become true only if the atomic write returns without throwing
            // inside Guarded. SaveIntervals reads saved_ to report the outcome.
            main_.Guarded([&] {
                WriteFileAtomically(file.toStdString(), bytes);
                written = true;
                saved_ = true;
            });
            return written;
        };
        hooks.confirm = [this](const QString& text) { main_.Status().Confirm(text); };
        hooks.goToSuggestion = [this](double depth, double age) {
            // Hiding the dialog, rather than closing it, frees the charts for the click and keeps
            // its result for a later reopen.
            if (dialog_) dialog_->hide();
            const QString d = QString::number(depth, 'g', 6), a = QString::number(age, 'g', 6);
            main_.TiePointMode().ProposeAt(
                depth, age,
                QString("Suggested tie point: depth %1 %2 (the posterior's median age there: %3 %4). Click its "
                        "age on the \"Data and Target\" chart to add it; Esc cancels.")
                    .arg(d, main_.Units().data, a, main_.Units().target));
            main_.Plots().ShowPlots();
        };
        dialog_ = std::make_unique<PosteriorDialog>(&main_, std::move(snapshot), current, main_.Units().target,
                                                    std::move(hooks));
        dialog_->SetDepthUnit(main_.Units().data);
        dialogKey_ = keyed.Value();
        connect(dialog_.get(), &PosteriorDialog::Started, this,
                [this] { main_.Status().ShowState("Posterior running..."); });
        connect(dialog_.get(), &PosteriorDialog::Done, this, [this] {
            if (dialog_->LastRunDone()) {
                Draw();
                return;
            }
            // Cancelled or refused: the status bar says so, not what an earlier one drew.
            const QString why = dialog_->LastRunProblem().section('\n', 0, 0);
            main_.Status().ShowState("Posterior not drawn: " + why +
                                     (drawn_ ? " (the previous posterior stays drawn)" : QString()));
        });
    }
    dialog_->show();
    dialog_->raise();
}

void PosteriorTools::Draw() {
    if (!dialog_ || !dialog_->HasResult()) return;
    const std::shared_ptr<const posterior::PosteriorModel> model = dialog_->Model();
    const WorkingState& state = main_.State();
    ages_->Show(model->samples, posterior::DrawnPaths(*model, dialog_->DrawnPaths()), model->suggestion);
    rates_->Show(model->samples);
    // The current sub-model's lattice when it was sampled, else the first sampled.
    const posterior::IntervalResult* shown = nullptr;
    // The current sub-model's interval wins when it was sampled, otherwise the first sampled one.
    // For example, with sub-models 1 and 3 sampled and 2 not, current 3 shows 3 and current 2
    // shows 1.
    for (const posterior::IntervalResult& r : model->intervals) {
        if (!r.sampled) continue;
        if (!shown || r.subModel == state.currentSubModel) shown = &r;
    }
    if (shown) map_->Show(shown->paths, shown->subModel, state.tiePointCount - 1);
    drawn_ = true;
    // A freshly drawn posterior counts as unsaved until a write through the save hook succeeds.
    saved_ = false;
    // Recorded so that Sync can tell when the loaded model is no longer the one drawn.
    drawnModel_ = fingerprint_();
    main_.WholeCore().Sync();  // its age-depth chart shows the band too
    QString text = QString("Posterior done: 95 % band, %1 sampled paths and the median drawn").arg(dialog_->DrawnPaths());
    if (model->suggestion.any) {
        text += QString("; suggested tie point at depth %1 %2").arg(model->suggestion.depth).arg(main_.Units().data);
    }
    // When the aligned ages leave the band, the note goes both under the dialog's summary and at
    // the front of the status text.
    const QString leaves = BestPathOutsideBand(*model);
    if (!leaves.isEmpty()) {
        dialog_->AddNote(leaves);
        text = leaves + " " + text;
    }
    main_.Status().ShowState(text);
}

QString PosteriorTools::BestPathOutsideBand(const posterior::PosteriorModel& model) const {
    const WorkingState& state = main_.State();
    // Compared only when the alignment result has one row per data sample; otherwise no note is
    // given.
    if (state.result.Rows() != state.dataCount) return {};
    const std::vector<int32_t> aligned = AlignedSubModels(state);
    int outside = 0, counted = 0;
    for (const posterior::SamplePosterior& sample : model.samples) {
        // Samples are skipped when their interval index is out of range, when their sub-model is
        // not among the aligned ones (binary_search needs that list in ascending order), or when
        // their row lies beyond the data.
        if (sample.interval < 0 || sample.interval >= static_cast<int32_t>(model.intervals.size())) continue;
        const int32_t subModel = model.intervals[static_cast<size_t>(sample.interval)].subModel;
        if (!std::binary_search(aligned.begin(), aligned.end(), subModel) || sample.row >= state.dataCount) continue;
        const double age = state.result[sample.row][1];
        ++counted;
        // For example, an aligned age of 12.0 against a band from 10.5 to 11.8 counts as outside.
        if (age < sample.age.p2_5 || age > sample.age.p97_5) ++outside;
    }
    if (outside == 0) return {};
    return QString("The aligned ages (black) leave the 95 % band at %1 of %2 samples: the band is where most paths "
                   "go, weighed by their probability; the run keeps the single cheapest path, which can go where few "
                   "others do.")
        .arg(outside)
        .arg(counted);
}

std::shared_ptr<const posterior::PosteriorModel> PosteriorTools::DrawnModel() const {
    // Null when nothing is drawn, even if the dialog still holds a result.
    return drawn_ && dialog_ ? dialog_->Model() : nullptr;
}

bool PosteriorTools::SaveIntervals() {
    if (!drawn_ || !dialog_ || !dialog_->HasResult()) return false;
    // Reset first so that a cancelled file choice or a failed write returns false; only the save
    // hook sets it back to true.
    saved_ = false;
    dialog_->SaveIntervals();
    return saved_;
}

void PosteriorTools::ClearDrawings() {
    ages_->Clear();
    rates_->Clear();
    map_->Clear();
    // saved_ is left as it is; Unsaved also reads drawn_, so it turns false here.
    drawn_ = false;
}

}  // namespace lumbo

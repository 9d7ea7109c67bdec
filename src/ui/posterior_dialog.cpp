/*
 * Runs the age posterior from a dialog and reports its result. The user sets the scope, samples M,
 * seed and paths to draw K. Start parses them through Choice, checks the memory estimate against
 * the budget and starts a background job that fills a fresh model, kept in pending_. When the
 * job's Finished signal reaches ShowResult, that model replaces result_ only if its status is
 * Done; otherwise any earlier result stays, with its saves relabelled. The saves and
 * GoToSuggestion always work on result_, and finished_ and lastRunDone_ tell whether a result
 * exists and whether it is the latest run's.
 */
#include "ui/posterior_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/errors.h"
#include "core/memory_guard.h"
#include "core/numbers.h"
#include "posterior/posterior_files.h"
#include "quality/posterior_request.h"
#include "quality/quality_report.h"
#include "ui/file_dialogs.h"

namespace lumbo {
namespace {

constexpr int32_t kMostSamples = 1000000;
// More lines than this hide the band they are drawn over.
constexpr int32_t kMostDrawn = 200;

// Parses the trimmed field as an int32 within [least, most], both inclusive. A non-number or
// out-of-range value throws InputError, naming the field, the range and the text typed.
int32_t WholeNumber(const QLineEdit* field, const QString& name, int32_t least, int32_t most) {
    const std::string text = field->text().trimmed().toStdString();
    const auto n = ParseInt32(text);
    if (!n || *n < least || *n > most) {
        throw InputError(QString("\"%1\" needs a whole number from %2 to %3, not \"%4\"")
                             .arg(name)
                             .arg(least)
                             .arg(most)
                             .arg(QString::fromStdString(text))
                             .toStdString());
    }
    return *n;
}

uint64_t SeedOf(const QLineEdit* field) {
    const std::string text = field->text().trimmed().toStdString();
    uint64_t seed = 0;
    // Only decimal digits, from 1 to 20 of them, are accepted, so signs, inner spaces and empty
    // fields fail.
    bool ok = !text.empty() && text.size() <= 20;
    for (char c : text) {
        if (c < '0' || c > '9') ok = false;
    }
    for (size_t k = 0; ok && k < text.size(); ++k) {
        const auto digit = static_cast<uint64_t>(text[k] - '0');
        // Fails before seed*10+digit would pass UINT64_MAX. At the last digit of
        // 18446744073709551616, seed 1844674407370955161 exceeds (UINT64_MAX-6)/10 =
        // 1844674407370955160, while a final 5 still fits.
        if (seed > (UINT64_MAX - digit) / 10) ok = false;
        seed = seed * 10 + digit;
    }
    if (!ok) {
        throw InputError("\"Seed\" needs a whole number from 0 to 18446744073709551615, not \"" + text + "\"");
    }
    return seed;
}

QString Figure(double value) { return QString::fromStdString(ReportFigure(value)); }

}  // namespace

QString PosteriorSummary(const posterior::PosteriorModel& m, const QString& unit, long double interval,
                         const QString& depthUnit) {
    QStringList lines;
    QString search = QString("Hyperparameters (maximum marginal likelihood over %1 tries): %2")
                         .arg(m.search.points.size())
                         .arg(QString::fromStdString(m.hyperparameters.Describe(m.hiatuses)));
    // A coarsening above 1 means the hyperparameters were searched on data resampled more coarsely
    // than the interval given; the note names the factor and that interval.
    if (m.searchCoarsening > 1) {
        search += QString(" (searched on the data resampled every %1 x %2)")
                      .arg(m.searchCoarsening)
                      .arg(QString::fromStdString(FormatGeneral(interval)));
    }
    lines << search;
    const posterior::Calibration& c = m.calibration;
    if (c.usedFolds == 0) {
        lines << "Calibration: none (no interior tie point could be left out): the intervals are the model's own, "
                 "which are usually too narrow";
    } else {
        lines << QString("Calibration: intervals widened %1 times around the median (median |z| %2 over %3 "
                         "leave-one-out fold(s)%4)")
                     .arg(Figure(c.factor), Figure(c.medianAbsZ))
                     .arg(c.usedFolds)
                     .arg(c.usedFolds < 5 ? "; few folds, a rough figure" : "");
    }
    lines << QString("Mean 95 % width: %1 %2 over %3 data samples").arg(Figure(m.meanWidth95), unit).arg(m.samples.size());
    if (m.suggestion.any) {
        // The depth unit is appended only when one is set, leaving a bare number otherwise.
        const QString depth = QString::fromStdString(FormatGeneral(m.suggestion.depth)) +
                              (depthUnit.isEmpty() ? QString() : " " + depthUnit);
        lines << QString("Suggested tie point: depth %1 (95 % interval %2 %3 wide)")
                     .arg(depth, Figure(m.suggestion.width), unit);
    }
    return lines.join('\n');
}

// The snapshot is moved into a shared const object, so a running job can keep it alive through its
// own copy of the pointer. result_ starts as an empty model, so reads of result_ never meet a null
// pointer before the first run.
PosteriorDialog::PosteriorDialog(QWidget* parent, ModelSnapshot snapshot, int32_t current, const QString& unit,
                                 PosteriorDialogHooks hooks)
    : QDialog(parent),
      snapshot_(std::make_shared<const ModelSnapshot>(std::move(snapshot))),
      current_(current),
      unit_(unit),
      hooks_(std::move(hooks)),
      result_(std::make_shared<posterior::PosteriorModel>()) {
    setObjectName("PosteriorDialog");
    setWindowTitle("Age posterior");
    setWindowModality(Qt::ApplicationModal);
    // Sub-models are the spans between consecutive tie points, hence one less than the tie-point
    // count. The count is kept at least 1, so the scope texts never read 0 sub-models.
    const int32_t count = std::max(1, snapshot_->state.tiePointCount - 1);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        "Every path the run's lattice allows, weighed by its probability: per data sample the median age and its "
        "68 % and 95 % intervals (calibrated by leaving each interior tie point out), the sedimentation rate's, "
        "and where a new tie point would help most. Each sub-model with its settings as a run of it takes them "
        "(the current one's as typed on the \"DTW\" page).",
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    Scope = new QComboBox(this);
    Scope->setObjectName("PosteriorScope");
    // Index 0 is the current sub-model and index 1 is all sub-models; Choice reads the scope by
    // this order.
    Scope->addItem(QString("Sub-model %1 of %2").arg(current_).arg(count));
    Scope->addItem(QString("All %1 sub-models").arg(count));
    Samples = new QLineEdit("1000", this);
    Samples->setObjectName("PosteriorSamples");
    Samples->setToolTip("Paths drawn per sub-model (M), from 1 to 1,000,000");
    Seed = new QLineEdit("1", this);
    Seed->setObjectName("PosteriorSeed");
    Seed->setToolTip("Names the draws: the same model, settings and seed give the same numbers");
    Paths = new QLineEdit("20", this);
    Paths->setObjectName("PosteriorPaths");
    Paths->setToolTip("Sampled paths drawn over the band on the time-model chart (K, at most M and at most 200)");
    form->addRow("Sub-models:", Scope);
    form->addRow("Samples (M):", Samples);
    form->addRow("Seed:", Seed);
    form->addRow("Paths to draw (K):", Paths);
    auto* formRow = new QHBoxLayout;
    formRow->addLayout(form);
    formRow->addStretch(1);
    RunButton = new QPushButton("Run posterior", this);
    RunButton->setObjectName("RunPosterior");
    formRow->addWidget(RunButton, 0, Qt::AlignBottom);
    layout->addLayout(formRow);

    Progress = new QProgressBar(this);
    // The range is 0 to 1000 until the job reports its own total through Progressed.
    Progress->setRange(0, 1000);
    Progress->setValue(0);
    Progress->setFormat("%p%");
    layout->addWidget(Progress);

    Summary = new QLabel(this);
    Summary->setObjectName("PosteriorSummary");
    Summary->setWordWrap(true);
    Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Summary->setMinimumHeight(90);
    Summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(Summary, 1);

    auto* buttons = new QDialogButtonBox(this);
    SaveIntervalsButton = buttons->addButton("Save intervals...", QDialogButtonBox::ActionRole);
    SaveEnsembleButton = buttons->addButton("Save ensemble...", QDialogButtonBox::ActionRole);
    GoToSuggestionButton = buttons->addButton("Go to suggested tie point", QDialogButtonBox::ActionRole);
    GoToSuggestionButton->setObjectName("goToSuggestionButton");
    GoToSuggestionButton->setToolTip("The \"Tie points\" mode at the suggested depth, picked: click its age on the "
                                     "\"Data and Target\" chart to add the tie point");
    GoToSuggestionButton->setEnabled(false);
    CancelButton = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    CloseButton = buttons->addButton("Close", QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    // The saves start disabled, because there is nothing to write before the first finished run.
    SetSavesEnabled(false);
    // Cancel and Close are handed to JobCancelClose together with the job. reject() and ShowResult
    // ask it whether closing must wait for the job.
    cancelClose_ = new JobCancelClose(*this, job_, CancelButton, CloseButton, [this] { Summary->setText("Cancelling..."); });
    resize(760, 420);

    connect(RunButton, &QPushButton::clicked, this, [this] { Start(); });
    connect(SaveIntervalsButton, &QPushButton::clicked, this, [this] { SaveIntervals(); });
    connect(SaveEnsembleButton, &QPushButton::clicked, this, [this] { SaveEnsemble(); });
    connect(GoToSuggestionButton, &QPushButton::clicked, this, [this] { GoToSuggestion(); });
    connect(&job_, &BackgroundJob::Progressed, this, [this](int done, int total) {
        Progress->setMaximum(total);
        Progress->setValue(done);
    });
    connect(&job_, &BackgroundJob::Finished, this, &PosteriorDialog::ShowResult);
}

PosteriorChoice PosteriorDialog::Choice() const {
    PosteriorChoice c;
    c.samples = WholeNumber(Samples, "Samples (M)", 1, kMostSamples);
    c.seed = SeedOf(Seed);
    // Samples is parsed first because K's upper bound depends on it. M of 50 allows K up to 50,
    // while M of 1000 allows K only up to kMostDrawn, 200; K may be 0.
    c.drawn = WholeNumber(Paths, "Paths to draw (K)", 0, std::min(c.samples, kMostDrawn));
    c.allSubModels = Scope->currentIndex() == 1;
    return c;
}

void PosteriorDialog::SetSavesEnabled(bool enabled) {
    SaveIntervalsButton->setEnabled(enabled);
    SaveEnsembleButton->setEnabled(enabled);
    // Going to the suggestion also needs a finished result that has a suggestion, and a hook to
    // call. The save buttons follow enabled alone.
    GoToSuggestionButton->setEnabled(enabled && finished_ && result_->suggestion.any && hooks_.goToSuggestion);
}

void PosteriorDialog::SetFieldsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{Scope, Samples, Seed, Paths, RunButton}) w->setEnabled(enabled);
}

void PosteriorDialog::Start() {
    // A second click while a job runs is ignored, so no second run starts.
    if (job_.Running()) return;
    PosteriorChoice choice;
    try {
        // Invalid input stops here: the parse message shows in red and nothing is started.
        choice = Choice();
    } catch (const LumboError& e) {
        Summary->setStyleSheet("color: #a00000;");
        Summary->setText(QString::fromStdString(e.what()) + "; nothing run.");
        return;
    }
    posterior::PosteriorRequest request =
        BuildPosteriorRequest(*snapshot_, SettingsOverrides(), choice.allSubModels ? std::nullopt
                                                                                   : std::optional<int32_t>(current_));
    request.paths = choice.samples;
    request.seed = choice.seed;
    request.workers = 0;
    // The memory it will take, said before it starts; refused at once when
    // it would not fit.
    const posterior::PosteriorEstimate estimate = posterior::EstimatePosterior(snapshot_->state, request);
    const uint64_t budget = MemoryBudgetBytes();
    // A budget of 0 skips the check. Otherwise a run whose estimate exceeds the budget is refused
    // before any work is done or any state changes.
    if (budget > 0 && estimate.Bytes() > static_cast<double>(budget)) {
        Summary->setStyleSheet("color: #a00000;");
        Summary->setText(QString::fromStdString("The posterior would need " + estimate.Describe(choice.samples) +
                                                ", more than the " +
                                                posterior::FormatBytes(static_cast<double>(budget)) +
                                                " this program may take: draw fewer paths (M) or raise the data "
                                                "resampling interval; nothing run."));
        return;
    }
    // K is held aside and becomes drawn_ only if this run ends Done.
    pendingDrawn_ = choice.drawn;
    Summary->setStyleSheet("");
    Summary->setText(QString("Running: %1 paths per sub-model (seed %2), calibrated on %3 leave-one-out fold(s); "
                             "about %4 of memory...")
                         .arg(choice.samples)
                         .arg(static_cast<qulonglong>(choice.seed))
                         .arg(request.folds.size())
                         .arg(QString::fromStdString(posterior::FormatBytes(estimate.Bytes()))));
    Progress->setRange(0, 1000);
    Progress->setValue(0);
    SetFieldsEnabled(false);
    SetSavesEnabled(false);
    // Cleared here, so LastRunProblem reports this run's message unless the run ends Done.
    lastRunDone_ = false;
    cancelClose_->Started();
    emit Started();
    // A new run replaces the result only once it has finished.
    auto next = std::make_shared<posterior::PosteriorModel>();
    try {
        // The job captures copies of the snapshot pointer, the request and the target pointer, so
        // it uses none of the dialog's members while it runs. Its result lands only in next.
        job_.Start([snapshot = snapshot_, request, next](const lumbo::Progress& progress) {
            *next = posterior::RunPosterior(snapshot->state, request, progress);
        });
        // pending_ is set only once the job has started. ShowResult moves it out, so it is empty
        // again after each end.
        pending_ = next;
    } catch (const std::exception& e) {  // no thread for the job
        // If the job cannot start, ShowResult runs at once with the error, which re-enables the
        // fields and keeps any earlier result.
        ShowResult(e.what());
    }
}

void PosteriorDialog::ShowResult(const QString& error) {
    // Ended reports whether the dialog must now close. That close waits until the result is shown
    // and Done has been emitted.
    const bool close = cancelClose_->Ended();
    SetFieldsEnabled(true);
    // Moving pending_ out leaves it empty, so a later end cannot pick up this model again.
    std::shared_ptr<posterior::PosteriorModel> model = std::move(pending_);
    // Shared by every failure path. The message turns red, and result_, finished_ and drawn_ stay
    // as they were, so an earlier posterior keeps its saves, relabelled as previous.
    const auto refused = [this](QString text) {
        Summary->setStyleSheet("color: #a00000;");
        // The earlier posterior stays drawn: its saves say they are its.
        if (finished_) text += "\nThe previous posterior stays drawn; the saves below write it.";
        Summary->setText(text);
        SetSavesEnabled(finished_);
        SaveIntervalsButton->setText(finished_ ? "Save previous intervals..." : "Save intervals...");
        SaveEnsembleButton->setText(finished_ ? "Save previous ensemble..." : "Save ensemble...");
    };
    if (!error.isEmpty() || !model) {
        refused(error.isEmpty() ? QString("The posterior did not start") : error);
    } else if (model->status == posterior::PosteriorStatus::Cancelled) {
        refused("Cancelled: nothing drawn or changed.");
    } else if (model->status == posterior::PosteriorStatus::Underflow) {
        refused("The posterior cannot be computed: " + QString::fromStdString(model->problem) +
                ". The costs are too large for any path to keep a probability; nothing drawn.");
    } else if (model->status != posterior::PosteriorStatus::Done) {
        QStringList why;
        for (const posterior::IntervalResult& r : model->intervals) {
            if (!r.sampled) why << QString("Sub-model %1: %2").arg(r.subModel).arg(QString::fromStdString(r.refusal));
        }
        refused("No sub-model was sampled; nothing drawn.\n" + why.join('\n'));
    } else {
        result_ = model;
        drawn_ = pendingDrawn_;
        finished_ = true;
        lastRunDone_ = true;
        SaveIntervalsButton->setText("Save intervals...");
        SaveEnsembleButton->setText("Save ensemble...");
        QString text = PosteriorSummary(*model, unit_, snapshot_->dataInterval, depthUnit_);
        for (const posterior::IntervalResult& r : model->intervals) {
            if (!r.sampled) {
                text += QString("\nSub-model %1 not sampled: %2").arg(r.subModel).arg(QString::fromStdString(r.refusal));
            }
        }
        Summary->setStyleSheet("");
        Summary->setText(text);
        SetSavesEnabled(true);
        // The bar is filled to its end, whatever progress was last reported.
        Progress->setValue(Progress->maximum());
    }
    emit Done();
    if (close) QDialog::reject();
}

// Empty after a run that ended Done. Otherwise it is the summary as it stands, which holds the
// refusal or the parse message.
QString PosteriorDialog::LastRunProblem() const { return lastRunDone_ ? QString() : Summary->text(); }

void PosteriorDialog::GoToSuggestion() {
    if (!finished_ || !result_->suggestion.any || !hooks_.goToSuggestion) return;
    const posterior::SuggestedTie& s = result_->suggestion;
    double age = 0;
    for (const posterior::SamplePosterior& sample : result_->samples) {
        // The suggested depth's age is the median age of the sample in the same row. With several
        // matches the last one wins, and with none the age stays 0.
        if (sample.row == s.row) age = sample.age.p50;
    }
    hooks_.goToSuggestion(s.depth, age);
}

// Appends the line below whatever the summary shows, result or refusal.
void PosteriorDialog::AddNote(const QString& line) { Summary->setText(Summary->text() + "\n" + line); }

void PosteriorDialog::SaveIntervals() {
    if (!finished_) return;
    const QString name = hooks_.saveFileName(FileDialogs::StartPath("lumbo_posterior_intervals.csv"));
    if (name.isEmpty()) return;
    // When lastRunDone_ is false, the latest run failed, so the file holds the previous posterior
    // and the message says so.
    const QString which = lastRunDone_ ? "Posterior intervals" : "The previous posterior's intervals";
    if (hooks_.save(name, posterior::IntervalsTable(*result_))) hooks_.confirm(which + " saved to " + name);
}

void PosteriorDialog::SaveEnsemble() {
    if (!finished_) return;
    const QString name = hooks_.saveFileName(FileDialogs::StartPath("lumbo_posterior_ensemble.csv"));
    if (name.isEmpty()) return;
    // The confirmation appears only when the save hook returns true, and it gives the number of
    // paths the result holds.
    if (hooks_.save(name, posterior::EnsembleTable(*result_, 0))) {
        const QString which = lastRunDone_ ? "Posterior ensemble" : "The previous posterior's ensemble";
        hooks_.confirm(QString("%1 (%2 paths) saved to %3").arg(which).arg(result_->paths).arg(name));
    }
}

void PosteriorDialog::reject() {
    // While DeferClose returns true the dialog stays open; ShowResult then closes it once the job
    // has ended.
    if (!cancelClose_->DeferClose()) QDialog::reject();
}

}  // namespace lumbo

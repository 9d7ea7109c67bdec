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
#include "core/numbers.h"
#include "posterior/posterior_files.h"
#include "quality/posterior_request.h"
#include "quality/posterior_summary.h"
#include "quality/quality_report.h"
#include "ui/file_dialogs.h"

namespace lumbo {
namespace {

constexpr int32_t kMostSamples = 1000000;
// More lines than this hide the band they are drawn over.
constexpr int32_t kMostDrawn = 200;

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
    bool ok = !text.empty() && text.size() <= 20;
    for (char c : text) {
        if (c < '0' || c > '9') ok = false;
    }
    for (size_t k = 0; ok && k < text.size(); ++k) {
        const auto digit = static_cast<uint64_t>(text[k] - '0');
        if (seed > (UINT64_MAX - digit) / 10) ok = false;
        seed = seed * 10 + digit;
    }
    if (!ok) {
        throw InputError("\"Seed\" needs a whole number from 0 to 18446744073709551615, not \"" + text + "\"");
    }
    return seed;
}

}  // namespace

QString PosteriorSummary(const posterior::PosteriorModel& m, const QString& unit, long double interval) {
    QStringList lines;
    for (const std::string& line : PosteriorSummaryLines(m, unit.toStdString(), interval)) {
        lines << QString::fromStdString(line);
    }
    return lines.join('\n');
}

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
    CancelButton = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    CloseButton = buttons->addButton("Close", QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    SetSavesEnabled(false);
    cancelClose_ = new JobCancelClose(*this, job_, CancelButton, CloseButton, [this] { Summary->setText("Cancelling..."); });
    resize(760, 420);

    connect(RunButton, &QPushButton::clicked, this, [this] { Start(); });
    connect(SaveIntervalsButton, &QPushButton::clicked, this, [this] { SaveIntervals(); });
    connect(SaveEnsembleButton, &QPushButton::clicked, this, [this] { SaveEnsemble(); });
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
    c.drawn = WholeNumber(Paths, "Paths to draw (K)", 0, std::min(c.samples, kMostDrawn));
    c.allSubModels = Scope->currentIndex() == 1;
    return c;
}

void PosteriorDialog::SetSavesEnabled(bool enabled) {
    SaveIntervalsButton->setEnabled(enabled);
    SaveEnsembleButton->setEnabled(enabled);
}

void PosteriorDialog::SetFieldsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{Scope, Samples, Seed, Paths, RunButton}) w->setEnabled(enabled);
}

void PosteriorDialog::Start() {
    if (job_.Running()) return;
    PosteriorChoice choice;
    try {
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
    pendingDrawn_ = choice.drawn;
    Summary->setStyleSheet("");
    Summary->setText(QString("Running: %1 paths per sub-model (seed %2), calibrated on %3 leave-one-out fold(s)...")
                         .arg(choice.samples)
                         .arg(static_cast<qulonglong>(choice.seed))
                         .arg(request.folds.size()));
    Progress->setRange(0, 1000);
    Progress->setValue(0);
    SetFieldsEnabled(false);
    SetSavesEnabled(false);
    cancelClose_->Started();
    // A new run replaces the result only once it has finished.
    auto next = std::make_shared<posterior::PosteriorModel>();
    try {
        job_.Start([snapshot = snapshot_, request, next](const lumbo::Progress& progress) {
            *next = posterior::RunPosterior(snapshot->state, request, progress);
        });
        pending_ = next;
    } catch (const std::exception& e) {  // no thread for the job
        ShowResult(e.what());
    }
}

void PosteriorDialog::ShowResult(const QString& error) {
    const bool close = cancelClose_->Ended();
    SetFieldsEnabled(true);
    std::shared_ptr<posterior::PosteriorModel> model = std::move(pending_);
    const auto refused = [this](const QString& text) {
        Summary->setStyleSheet("color: #a00000;");
        Summary->setText(text);
        SetSavesEnabled(finished_);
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
        QString text = PosteriorSummary(*model, unit_, snapshot_->dataInterval);
        for (const posterior::IntervalResult& r : model->intervals) {
            if (!r.sampled) {
                text += QString("\nSub-model %1 not sampled: %2").arg(r.subModel).arg(QString::fromStdString(r.refusal));
            }
        }
        Summary->setStyleSheet("");
        Summary->setText(text);
        SetSavesEnabled(true);
        Progress->setValue(Progress->maximum());
    }
    emit Done();
    if (close) QDialog::reject();
}

void PosteriorDialog::SaveIntervals() {
    if (!finished_) return;
    const QString name = hooks_.saveFileName(FileDialogs::StartPath("lumbo_posterior_intervals.csv"));
    if (name.isEmpty()) return;
    if (hooks_.save(name, posterior::IntervalsTable(*result_))) hooks_.confirm("Posterior intervals saved to " + name);
}

void PosteriorDialog::SaveEnsemble() {
    if (!finished_) return;
    const QString name = hooks_.saveFileName(FileDialogs::StartPath("lumbo_posterior_ensemble.csv"));
    if (name.isEmpty()) return;
    if (hooks_.save(name, posterior::EnsembleTable(*result_, 0))) {
        hooks_.confirm(QString("Posterior ensemble (%1 paths) saved to %2").arg(result_->paths).arg(name));
    }
}

void PosteriorDialog::reject() {
    if (!cancelClose_->DeferClose()) QDialog::reject();
}

}  // namespace lumbo

#pragma once
// The main window's tools for judging its ages: the run diagnostics panel
// on the "DTW" page, "Rates from tie points...", "Invert" in the
// "Pre-Process Data and Target" group, "Check settings..." (the leave-one-out
// check of the settings in the "DTW" controls) and "Sweep..." (a settings
// sweep, its recommendation, and the sensitivity of the ages to the settings
// drawn as a band on the time-model chart) and "Posterior..." (the age
// posterior, posterior_tools.h). The check and the sweep run on a
// copy of the working state off the interface thread. The check's dialog
// keeps the rest of the program waiting until it is closed; the sweep's
// leaves the windows free (its band is looked at beside it), their commands
// locked only while the sweep runs, and stores the setting a user applies
// from it as a step of the tie-point editor's undo history.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ui/command_lock.h"
#include "ui/rate_band_dialog.h"

class QAction;
class QMenu;
class QPushButton;
class QWidget;

namespace lumbo {

class CheckDialog;
class RunDiagnosticsPanel;
class SpreadBand;
class SweepDialog;
class MainWindow;
class PosteriorTools;

class QualityTools : public QObject {
    Q_OBJECT
public:
    explicit QualityTools(MainWindow& main);
    ~QualityTools() override;

    // Pieces of the window, made while it builds its pages: the "DTW" page's
    // row of commands and the diagnostics panel, the "Invert" button; then,
    // once the charts and menus exist, the band and the menu entries.
    QWidget* BuildDtwCommands(QWidget* page);
    RunDiagnosticsPanel* BuildDiagnosticsPanel(QWidget* page);
    QPushButton* BuildInvertButton(QWidget* group);
    void Attach(QMenu* alignment);

    // After a run ended (completed or not), before anything else changes the
    // working state.
    void RunEnded(bool completed);
    // After every command: the panel shows the current sub-model, the band
    // goes when the model it was drawn for is gone, the commands follow what
    // is loaded.
    void Sync();

    // Commands.
    void RateBandClick();
    void InvertClick();
    void CheckClick();
    void SweepClick();

    // Replaceable for tests: asks for the rate band (nothing is a cancel).
    std::function<std::optional<RateBandChoice>(const RateBandChoice& last, int current, int count)> askRateBand;

    RunDiagnosticsPanel* Panel() const { return panel_; }
    SpreadBand& Band() const { return *band_; }
    // The dialog of the last check or sweep; null before the first.
    CheckDialog* LastCheck() const { return check_.get(); }
    SweepDialog* LastSweep() const { return sweep_.get(); }
    // True while a sweep runs: the windows' commands wait for it.
    bool SweepRunning() const;
    // "Posterior..." and what it draws.
    PosteriorTools& Posterior() const { return *posterior_; }

private:
    // Data, target and tie points as they stand (what a sweep was made of).
    uint64_t ModelFingerprint() const;
    void ShowBand();
    // The sweep's setting `index` into the current sub-model's settings
    // record or every sub-model's.
    void ApplySweepSetting(size_t index, bool allSubModels);

    MainWindow& main_;
    std::unique_ptr<PosteriorTools> posterior_;
    RunDiagnosticsPanel* panel_ = nullptr;
    std::unique_ptr<SpreadBand> band_;
    std::unique_ptr<CheckDialog> check_;
    std::unique_ptr<SweepDialog> sweep_;
    uint64_t sweepModel_ = 0;  // fingerprint of the model the sweep dialog was opened on
    uint64_t bandModel_ = 0;   // ... and the band drawn for
    RateBandChoice lastBand_;
    CommandLock sweepLock_;  // the main window's commands while a sweep runs
    QPushButton *rateBandButton_ = nullptr, *checkButton_ = nullptr, *sweepButton_ = nullptr, *invertButton_ = nullptr;
};

}  // namespace lumbo

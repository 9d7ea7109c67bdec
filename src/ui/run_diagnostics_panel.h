#pragma once
// The "DTW" page's run diagnostics: the figures of the current sub-model's
// last completed run (pile-up, thickness at the rate band's edges, closed
// cells, correlation against the tie points' linear ages) and its warnings in
// plain words, standing out in colour. Every sub-model keeps the diagnostics
// of its own last run. They describe that run only while its ages are still
// in the result table: once the data or target values, the sub-model's tie
// points or its result rows have changed (a load, Process, BackToOriginal,
// Invert, a tie-point edit that reset it, a project opened), they are shown
// as stale, and a sub-model never run in this session says so.
#include <QFrame>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "quality/run_diagnostics.h"

class QLabel;

namespace lumbo {

// A diagnostics line ("Sub-model 3: pile-up ...") without its "Sub-model 3: ",
// for a place that names the sub-model or fold itself (a tie-point edit may
// have changed the sub-model's number since its run).
QString WithoutSubModelNumber(const std::string& line);

class RunDiagnosticsPanel : public QFrame {
    Q_OBJECT
public:
    // What the panel keeps of a sub-model's run.
    struct Record {
        RunDiagnostics diagnostics;
        double depth0, age0, depth1, age1;  // the sub-model's two tie points
        uint64_t series;                    // the data and target values of the run
        uint64_t rows;                      // the times its run wrote into the result table
    };

    explicit RunDiagnosticsPanel(QWidget* parent = nullptr);

    // The record of the run that has just completed on the current sub-model,
    // from the state as it left it; touches no widget, so a job may make it
    // on its own thread, run after run.
    static Record Describe(const WorkingState& state, RunDiagnostics diagnostics);
    // Keeps a record as its sub-model's last run (replacing an earlier one).
    void Keep(Record record);
    // After a completed run of the current sub-model, before anything changes
    // the working state.
    void RunCompleted(const WorkingState& state);
    // Shows the current sub-model's diagnostics as they stand.
    void ShowCurrent(const WorkingState& state);
    // Forgets every run (nothing left to describe).
    void Clear();

    // What the panel shows, as plain text.
    QString Heading() const;
    QString Figures() const;
    QStringList Warnings() const { return warnings_; }
    bool Stale() const { return stale_; }
    // Sub-models (from 1) other than the current one whose last run, still
    // current, gave warnings.
    std::vector<int32_t> OthersWarned() const { return othersWarned_; }

private:
    // The record of the sub-model between tie points k-1 and k; null for none.
    const Record* Find(const WorkingState& state, int32_t k) const;
    bool Current(const Record& record, const WorkingState& state, uint64_t series) const;

    std::vector<Record> records_;
    QLabel *heading_, *figures_, *warningsLabel_, *others_;
    QStringList warnings_;
    bool stale_ = false;
    std::vector<int32_t> othersWarned_;
};

}  // namespace lumbo

#pragma once
// A settings sweep: the whole model aligned with every setting of a grid,
// and the leave-one-out check of each setting, on all cores.
#include <cstdint>
#include <string>
#include <vector>

#include "quality/settings_overrides.h"
#include "quality/leave_one_out.h"
#include "quality/model_run.h"
#include "quality/model_snapshot.h"
#include "quality/parallel_jobs.h"

namespace lumbo {

struct SettingResult {
    SettingsOverrides settings;
    ModelRun run;       // the whole model
    LeaveOneOut check;  // its folds
    bool flagged = false;
    std::vector<std::string> flagReasons;  // short, e.g. "2 sub-models refused", "pile-up"
};

struct SweepResult {
    std::vector<SettingResult> settings;  // in grid order
    std::vector<double> depths;           // every data sample's depth
    std::vector<double> linearAges;       // the tie points' linear ages of those samples
    bool cancelled = false;
    JobsReport jobs;                      // how the alignments ran
};

// Why a setting cannot be trusted, from its whole-model run and its folds:
// refused sub-models or folds, and the warnings that mean a broken alignment
// (settings that cannot work, pile-ups, closed cells) in any sub-model.
// Edge and correlation warnings are listed in the diagnostics but do not
// flag a setting by themselves.
std::vector<std::string> FlagReasons(const ModelRun& run, const LeaveOneOut& check);

// Runs every setting (the whole model and every fold, each a job of its own)
// on `workers` threads (0: every core). progress counts jobs. A cancelled
// sweep keeps only the settings whose jobs all finished. A job that fails
// (out of memory, a rate band that cannot be set) is that setting's refused
// sub-models or refused fold, with the reason; the other jobs stand. Throws
// LumboError before anything runs when the results of every setting would
// not fit in memory, or the jobs would be more than 2147483647.
SweepResult RunSweep(const ModelSnapshot& snapshot, const std::vector<SettingsOverrides>& settings,
                     int32_t workers = 0, const Progress& progress = {});

// True when the setting aligned something: a sub-model of its whole-model
// run or one of its folds.
bool SettingAligned(const SettingResult& setting);

}  // namespace lumbo

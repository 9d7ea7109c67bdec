#include "quality/sweep_records.h"

namespace lumbo {

std::vector<SubModelSettings> SweepSettingRecords(const ModelSnapshot& snapshot, const SettingsOverrides& setting) {
    // As the whole-model run of the setting (AlignWholeModel) takes them:
    // the band into every record first, then the fields the setting sets.
    // A field it leaves keeps the record's own number, not one read back.
    WorkingState state = snapshot.state;
    ApplyRateBand(state, setting);
    std::vector<SubModelSettings> records;
    for (int32_t k = 1; k < state.tiePointCount; ++k) {
        SubModelSettings record = state.subModelSettings[static_cast<size_t>(k - 1)];
        if (setting.minRate) record.minRate = static_cast<double>(*setting.minRate);
        if (setting.maxRate) record.maxRate = static_cast<double>(*setting.maxRate);
        if (setting.window) record.windowLength = *setting.window;
        if (setting.method) record.costMethod = *setting.method;
        if (setting.elasticity) record.elasticity = static_cast<double>(*setting.elasticity);
        if (setting.hiatuses) record.allowHiatuses = *setting.hiatuses;
        records.push_back(record);
    }
    return records;
}

}  // namespace lumbo

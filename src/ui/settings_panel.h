#pragma once
// The "DTW" page's settings of the current sub-model: "Min Sed. Rate", "Max
// Sed. Rate ", "Window length:", "Cost method:", "Elasticity (dv/dt)" and
// "Allow Hiatuses". The fields are bound for the engine in the windows'
// View; as typed settings they are read and shown through the engine's own
// functions (with the "Data resampling interval" of the preprocessing group).
#include <QWidget>
#include <functional>

#include "align/run_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace lumbo {

class QtView;

class SettingsPanel : public QWidget {
    Q_OBJECT
public:
    // `runOwnsState` tells when a run owns the working state: a selection of
    // the cost method then comes from the run itself, which has set the state.
    SettingsPanel(WorkingState& state, QtView& view, std::function<bool()> runOwnsState, QWidget* parent);

    // The settings as a run takes them (ReadRunSettings: a text that is no
    // number throws InputError naming its field; nothing changes).
    RunSettings Read() const;
    // Shows settings as a user would have typed them.
    void Show(const RunSettings& settings);

private:
    WorkingState& state_;
    QtView& view_;
    QLineEdit *minRate_, *maxRate_, *window_, *elasticity_;
    QCheckBox* hiatuses_;
    QComboBox* costMethod_;
};

}  // namespace lumbo

/*
 * Builds the grid of run-setting fields on the "DTW" page, binds each field to its Control in the
 * view's bindings, and keeps the working state's cost method in step with the combo box. Reading
 * and showing typed settings go through ReadRunSettings and ShowRunSettings, using the same state
 * and view the panel holds by reference, so both must outlive the panel.
 */
#include "ui/settings_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "ui/form_widgets.h"
#include "ui/qt_view.h"

namespace lumbo {

SettingsPanel::SettingsPanel(WorkingState& state, QtView& view, std::function<bool()> runOwnsState, QWidget* parent)
    : QWidget(parent), state_(state), view_(view) {
    setObjectName("SettingsPanel");
    auto* settings = new QGridLayout(this);
    settings->setContentsMargins(0, 0, 0, 0);
    minRate_ = MakeEdit("minRateEdit", "1", this);
    maxRate_ = MakeEdit("maxRateEdit", "20", this);
    window_ = MakeEdit("windowEdit", "1", this);
    elasticity_ = MakeEdit("elasticityEdit", "100", this);
    elasticity_->setToolTip("Max ratios of two consecutive steps \nin warping path");
    hiatuses_ = new QCheckBox("Allow Hiatuses", this);
    hiatuses_->setObjectName("hiatusesBox");
    costMethod_ = new QComboBox(this);
    costMethod_->setObjectName("costMethodBox");
    costMethod_->addItems({"Euclide", "Correlation"});
    // Index 0, "Euclide", is the first choice; the handler that writes the state is connected only
    // later in the constructor, so this selection leaves the state alone.
    costMethod_->setCurrentIndex(0);
    settings->addWidget(MakeLabel("minRateLabel", "Min Sed. Rate", this), 0, 0);
    settings->addWidget(minRate_, 0, 1);
    settings->addWidget(hiatuses_, 0, 2, 1, 2);
    settings->addWidget(MakeLabel("maxRateLabel", "Max Sed. Rate ", this), 1, 0);
    settings->addWidget(maxRate_, 1, 1);
    settings->addWidget(MakeLabel("costMethodLabel", "Cost method:", this), 1, 2);
    settings->addWidget(costMethod_, 1, 3);
    settings->addWidget(MakeLabel("windowLabel", "Window length:", this), 2, 0);
    settings->addWidget(window_, 2, 1);
    settings->addWidget(MakeLabel("elasticityLabel", "Elasticity (dv/dt)", this), 2, 2);
    settings->addWidget(elasticity_, 2, 3);
    // Column 4, empty, takes all spare width, so the four used columns keep their natural size.
    settings->setColumnStretch(4, 1);

    ViewBindings& bind = view.Bindings();
    bind.Bind(Control::MinRate, minRate_);
    bind.Bind(Control::MaxRate, maxRate_);
    bind.Bind(Control::WindowLength, window_);
    bind.Bind(Control::Elasticity, elasticity_);
    bind.Bind(Control::AllowHiatuses, hiatuses_);
    bind.Bind(Control::CostMethod, costMethod_);

    // Every selection, by the user or by the program, sets the cost method.
    connect(costMethod_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, runOwnsState = std::move(runOwnsState)](int i) {
                // The state keeps the combo's index as its cost method: 0 for "Euclide", 1 for
                // "Correlation".
                if (!runOwnsState()) state_.costMethod = i;
            });
}

RunSettings SettingsPanel::Read() const { return ReadRunSettings(state_, view_); }

void SettingsPanel::Show(const RunSettings& settings) { ShowRunSettings(state_, view_, settings); }

}  // namespace lumbo

#pragma once
// The sensitivity of the ages to the settings, drawn on the time-model chart
// as a shaded band from the smallest to the largest age at every depth over
// the unflagged settings of a sweep. It is not a confidence interval, and
// its legend says what it is.
#include <QString>

class QCPGraph;

namespace lumbo {

class LumboChart;
struct SettingsSpread;

class SpreadBand {
public:
    explicit SpreadBand(LumboChart& chart);

    void Show(const SettingsSpread& spread);
    void Clear();
    bool Shown() const;
    // The legend's words for the band.
    QString Name() const;

    QCPGraph* Lower;
    QCPGraph* Upper;

private:
    LumboChart& chart_;
};

}  // namespace lumbo

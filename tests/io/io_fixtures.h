#pragma once
// Working states and control snapshots shared by the file tests.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/controls.h"
#include "core/working_state.h"
#include "support/recording_view.h"

namespace lumbo::testing {

// A loaded working state with the given counts, every array its count long,
// filled with distinct values, some of them awkward to store: negative zero,
// a NaN with a payload, a subnormal, an infinity, and extended values that a
// double cannot hold.
inline WorkingState MakeLoadedState(int32_t nData, int32_t nData1, int32_t nTarget, int32_t nTarget1, int32_t nTModel,
                                    int32_t currentSubModel = 1) {
    WorkingState s;
    InitialiseWorkingState(s);
    s.dataCount = nData;
    s.gridCount = nData1;
    s.targetCount = nTarget;
    s.targetGridCount = nTarget1;
    s.tiePointCount = nTModel;
    s.currentSubModel = currentSubModel;
    for (int32_t i = 0; i < nData; ++i) {
        s.dataValues.push_back(i * 0.1 - 0.3);
        s.dataDepths.push_back(10 + i / 3.0);
        s.dataAsRead.push_back(-(i * 0.1 - 0.3) * 1.0000001);
    }
    for (int32_t i = 0; i < nData1; ++i) {
        s.gridData.push_back(std::sin(i + 0.5));
        s.gridDepths.push_back(10 + i * 0.07);
    }
    s.gridTimes.assign(static_cast<size_t>(nData1), 3.25);
    for (int32_t i = 0; i < nTarget; ++i) {
        s.targetValues.push_back(std::cos(i * 0.3));
        s.targetTimes.push_back(i * 0.25);
        s.targetAsRead.push_back(std::cos(i * 0.3) / 7);
    }
    for (int32_t i = 0; i < nTarget1; ++i) {
        s.targetGrid.push_back(std::exp(-i * 0.2));
        s.targetGridTimes.push_back(1 + i / 9.0);
    }
    for (int32_t i = 0; i < nTModel; ++i) {
        s.tieDepths.push_back(10 + i * 1.1);
        s.tieTimes.push_back(i * 2.2);
    }
    s.result.Resize(nData, 4);
    for (int32_t i = 0; i < nData; ++i) {
        s.result[i][0] = s.dataDepths[i];
        s.result[i][1] = i * 0.7 + 1e-9;
        s.result[i][2] = s.dataValues[i];
        s.result[i][3] = -i / 11.0;
    }
    for (int32_t k = 0; k + 1 < nTModel; ++k) {
        SubModelSettings p;
        p.minRate = 0.1 + k;
        p.maxRate = 2.5 + k / 3.0;
        p.windowLength = 1 + 2 * k;
        p.allowHiatuses = k % 2 == 1;
        p.costMethod = k % 2;
        p.elasticity = 100 - k;
        s.subModelSettings.push_back(p);
    }
    if (nData > 1) {
        s.dataAsRead[0] = -0.0;
        s.result[0][3] = std::numeric_limits<double>::denorm_min();
        s.result[1][2] = -std::numeric_limits<double>::infinity();
    }
    if (nTarget > 1) s.targetAsRead[1] = std::nan("1234");
    s.dataStep = 1.0L / 3;
    s.targetStep = 2.0L / 7;
    s.dataMeanStep = 0.1L;
    s.targetMeanStep = 1e-4000L;  // beyond the range of a double
    s.filterLow = -0.0L;
    s.filterHigh = 12345.678L;
    return s;
}

// Everything the file operations may show in the controls.
inline std::string ControlSnapshot(const RecordingView& view) {
    std::string out;
    for (Control c :
         {Control::MinRate, Control::MaxRate, Control::DataInterval, Control::WindowLength, Control::Elasticity,
          Control::FilterLow, Control::FilterHigh, Control::SubModelNumber, Control::SubModelCount}) {
        out += view.Text(c) + "|";
    }
    out += std::to_string(view.Checked(Control::AllowHiatuses)) +
           std::to_string(view.SelectedIndex(Control::CostMethod)) +
           std::to_string(view.Enabled(Control::PreviousButton)) + std::to_string(view.Enabled(Control::NextButton));
    return out;
}

inline std::string ExtendedBytes(long double value) {
    char raw[sizeof(long double)];
    std::memcpy(raw, &value, sizeof value);
    return std::string(raw, 10);
}

inline bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Bytes written as hexadecimal pairs separated by blanks ("00 00 80 3F").
inline std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}  // namespace lumbo::testing

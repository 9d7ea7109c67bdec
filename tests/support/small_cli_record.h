#pragma once
// A small record for command-line tests of outputs: 60 data samples, a target
// of 401 samples over 0 to 40, and the time models tmodel.txt (one sub-model)
// and tmodel3.txt (two), written into a test's folder.
#include <cmath>
#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace lumbo::testing {

inline void WriteSmallCliRecord(TempDir& dir) {
    std::string data, target;
    char line[64];
    for (int k = 0; k < 60; ++k) {
        std::snprintf(line, sizeof line, "%d %.6f\n", k, std::sin(k * 0.37) + 0.4 * std::cos(k * 0.11));
        data += line;
    }
    for (int k = 0; k <= 400; ++k) {
        std::snprintf(line, sizeof line, "%g %.6f\n", k * 0.1, std::sin(k * 0.05) + 0.4 * std::cos(k * 0.017));
        target += line;
    }
    dir.Write("data.txt", data);
    dir.Write("target.txt", target);
    dir.Write("tmodel.txt", "0 0\n59 40\n");
    dir.Write("tmodel3.txt", "0 0\n30 20\n59 40\n");
}

}  // namespace lumbo::testing

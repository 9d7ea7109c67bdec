#pragma once
// What the two long stages of a run do between target rows: keep the window
// responsive, move the progress bar and obey "Stop".
#include <functional>

namespace lumbo {

struct RowEvents {
    // Called at the start of every row; returning false ends the stage at once.
    std::function<bool()> startRow = [] { return true; };
    // Called at the end of every row.
    std::function<void()> endRow = [] {};
    // Called now and then while a stage waits for rows computed elsewhere, so
    // that the window stays responsive between row events.
    std::function<void()> idle = [] {};
};

}  // namespace lumbo

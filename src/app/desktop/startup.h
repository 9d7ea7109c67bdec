#pragma once
// Start-up of the desktop program: the command-line rows.
//   no argument        the windows, nothing loaded
//   PROJECT            the windows with the project opened
//   DATA TARGET TMODEL FLAG
//     FLAG "1" and "Lumbo_Params" beside the executable: one run without any
//       window, "Lumbo_Params" and "Lumbo_Result.txt" written beside the
//       executable, exit status 0 only when the run completed;
//     FLAG "-1": "Lumbo_Params" is deleted first, then as below;
//     otherwise: the windows with the three files (and "Lumbo_Params", when
//       present) loaded.
//   any other count    "Wrong number of parameters!!!"
#include <string>
#include <vector>

namespace lumbo {

class MainWindow;
class PlotsWindow;

// The folder of the running executable, ending in "/".
std::string ExecutableFolder();

// True when the arguments ask for the run without windows.
bool IsHeadlessRun(const std::vector<std::string>& args, const std::string& executableFolder);

// The run without windows; returns the exit status. No display is needed:
// it uses no window toolkit at all.
int RunHeadless(const std::vector<std::string>& args, const std::string& executableFolder);

// The plots window's creation step: the interactive rows of the table.
void DispatchCommandLine(MainWindow& main, PlotsWindow& plots, const std::vector<std::string>& args);

}  // namespace lumbo

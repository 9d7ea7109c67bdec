/*
 * Starts the desktop program from its command-line arguments, either as one run without windows or
 * by loading files into the windows already built. IsHeadlessRun and RunHeadless both take the
 * folder that ExecutableFolder returns, which is where the parameters file must lie for the
 * windowless run. The windowless path builds its own WorkingState and ConsoleView. The interactive
 * path loads into the main window's state and decides whether the plots window appears.
 */
#include "app/desktop/startup.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "align/run_alignment.h"
#include "io/driver_files.h"
#include "quality/run_from_controls.h"
#include "app/console_view.h"
#include "core/errors.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "core/working_state.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "ui/data_loading.h"
#include "ui/main_window.h"
#include "ui/project_commands.h"
#include "ui/plots_window.h"
#include "ui/qt_view.h"

namespace lumbo {

namespace fs = std::filesystem;

std::string ExecutableFolder() {
    std::error_code ec;
    // /proc/self/exe is the Linux link to the running binary; where it cannot be read, the current
    // folder "./" is returned instead.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    return exe.parent_path().string() + "/";
}

bool IsHeadlessRun(const std::vector<std::string>& args, const std::string& executableFolder) {
    std::error_code ec;
    // The flag must be exactly "1", and the parameters file must lie in the executable's folder,
    // not the current one; exists reports failure through ec rather than throwing.
    return args.size() == 4 && args[3] == "1" && fs::exists(fs::path(executableFolder) / "Lumbo_Params", ec);
}

int RunHeadless(const std::vector<std::string>& args, const std::string& executableFolder) {
    // Relative names resolve against the executable's folder, where the two
    // output files are written.
    if (chdir(executableFolder.c_str()) != 0) {
        std::cerr << "Cannot enter the folder \"" << executableFolder << "\"\n";
        return 1;
    }
    WorkingState state;
    InitialiseWorkingState(state);
    state.externalRun = true;
    ConsoleView view;
    try {
        // The && chain stops at the first reader that returns false, so later files are not read;
        // the run below is attempted even then, and its outcome decides the status.
        const bool loaded =
            ReadData(state, view, args[0]) && ReadTarget(state, view, args[1]) && ReadTimeModel(state, view, args[2]);
        if (loaded) ReadParams(state, view, "Lumbo_Params");
        const RunOutcome outcome = RunFromControls(state, view);
        view.FinishProgress();
        if (outcome != RunOutcome::Completed) return 1;
        SaveDriverFiles(state);
        return 0;
    } catch (const std::bad_alloc&) {
        view.FinishProgress();
        std::cerr << "Out of memory\n";
    } catch (const std::exception& e) {
        view.FinishProgress();
        std::cerr << e.what() << '\n';
    }
    return 1;
}

void DispatchCommandLine(MainWindow& main, PlotsWindow& plots, const std::vector<std::string>& args) {
    WorkingState& state = main.State();
    // An error in a row skips the rest of it; the plots window then stays
    // hidden until a command shows it.
    bool completed = false;
    switch (args.size()) {
        case 0:
            // No arguments means nothing to load, so the plots are shown at once.
            completed = true;
            break;
        case 1:
            main.Guarded([&] {
                main.Project().OpenProjectFile(QString::fromStdString(args[0]));
                // Set as the lambda's last step, so it stays false when any earlier step throws
                // out of the lambda.
                completed = true;
            });
            break;
        case 4:
            main.Guarded([&] {
                std::error_code ec;
                // "Lumbo_Params" here is relative to the current folder, unlike the check in
                // IsHeadlessRun; removing it first makes the read below find nothing.
                if (args[3] == "-1" && fs::exists("Lumbo_Params", ec)) fs::remove("Lumbo_Params", ec);
                main.Loading().LoadData(QString::fromStdString(args[0]));
                main.Loading().LoadTarget(QString::fromStdString(args[1]));
                main.Loading().LoadTimeModel(QString::fromStdString(args[2]));
                // Read only when present, after the three files; a flag of "1" also reaches this
                // row when the executable's folder has no parameters file.
                if (fs::exists("Lumbo_Params", ec)) ReadParams(state, main.EngineView(), "Lumbo_Params");
                completed = true;
            });
            break;
        default:
            main.showMessage("Wrong number of parameters!!!");
            break;
    }
    if (completed) plots.ShowPlots();
}

}  // namespace lumbo

// lumbo: the desktop program.
#include <QApplication>
#include <string>
#include <vector>

#include "app/desktop/startup.h"
#include "core/working_state.h"
#include "ui/main_window.h"
#include "ui/plots_window.h"
#include "ui/window_memory.h"

int main(int argc, char** argv) {
    // Skips argv[0], the program's own name.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string folder = lumbo::ExecutableFolder();
    // A headless run returns before any QApplication exists, so no windows or display are needed.
    if (lumbo::IsHeadlessRun(args, folder)) return lumbo::RunHeadless(args, folder);

    QApplication app(argc, argv);
    // The settings (window places, recent projects) are kept under these names.
    QApplication::setOrganizationName("Lumbo");
    QApplication::setApplicationName("Lumbo");
    lumbo::WorkingState state;
    lumbo::PlotsWindow plots;
    lumbo::MainWindow main(state, plots);
    main.Initialise(static_cast<int>(args.size()), QString::fromStdString(folder));
    lumbo::RestoreWindows(main, plots);
    // Window places are saved on quit, through the lambda's references to main and plots, which
    // live until exec returns.
    QObject::connect(&app, &QApplication::aboutToQuit, [&] { lumbo::RememberWindows(main, plots); });
    // Command-line arguments are acted on after restoring windows and before the main window is
    // shown.
    lumbo::DispatchCommandLine(main, plots, args);
    main.show();
    return app.exec();
}

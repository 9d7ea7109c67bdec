// lumbo: the desktop program.
#include <QApplication>
#include <string>
#include <vector>

#include "app/desktop/startup.h"
#include "core/working_state.h"
#include "ui/main_window.h"
#include "ui/plots_window.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string folder = lumbo::ExecutableFolder();
    if (lumbo::IsHeadlessRun(args, folder)) return lumbo::RunHeadless(args, folder);

    QApplication app(argc, argv);
    lumbo::WorkingState state;
    lumbo::PlotsWindow plots;
    lumbo::MainWindow main(state, plots);
    main.Initialise(static_cast<int>(args.size()), QString::fromStdString(folder));
    lumbo::DispatchCommandLine(main, plots, args);
    main.show();
    return app.exec();
}

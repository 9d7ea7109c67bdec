/*
 * Saves and restores the geometry of the main, plots and whole-core windows and the state of three
 * splitters through QSettings under fixed keys. RestoreWindows applies a saved value only when one
 * exists and Qt accepts it, then pulls the window back onto a screen. RememberWindows writes the
 * values back, but writes the whole-core window only once it has been placed.
 */
#include "ui/window_memory.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <vector>

#include "ui/main_window.h"
#include "ui/matrix_charts.h"
#include "ui/plots_window.h"
#include "ui/whole_core_window.h"

namespace lumbo {

namespace {

struct Kept {
    const char* key;
    QSplitter* splitter;
};

// A splitter may be null; both restoring and remembering skip it.
std::vector<Kept> Splitters(MainWindow& main) {
    return {{"splitters/columns", main.ColumnSplitter()},
            {"splitters/dtw", main.DtwSplitter()},
            {"splitters/matrices", main.Matrices().Splitter()}};
}

// A window whose frame lies on no screen's usable area comes back to the
// primary screen's top left.
void KeepOnScreen(QWidget& window) {
    const QRect frame = window.frameGeometry();
    for (QScreen* screen : QGuiApplication::screens()) {
        // Any overlap with any screen's usable area leaves the window where it is.
        if (screen->availableGeometry().intersects(frame)) return;
    }
    if (QScreen* primary = QGuiApplication::primaryScreen()) window.move(primary->availableGeometry().topLeft());
}

}  // namespace

void RestoreWindows(MainWindow& main, PlotsWindow& plots) {
    const QSettings settings;
    const QByteArray mainGeometry = settings.value("windows/main").toByteArray();
    const QByteArray plotsGeometry = settings.value("windows/plots").toByteArray();
    if (!mainGeometry.isEmpty() && main.restoreGeometry(mainGeometry)) KeepOnScreen(main);
    if (!plotsGeometry.isEmpty() && plots.restoreGeometry(plotsGeometry)) KeepOnScreen(plots);
    // The whole-core window opens where it was when it is next shown.
    const QByteArray wholeCoreGeometry = settings.value("windows/wholeCore").toByteArray();
    WholeCoreWindow& wholeCore = main.WholeCore();
    // KeepPlace stops ShowWindow from replacing the restored place with its default one on the
    // first showing.
    if (!wholeCoreGeometry.isEmpty() && wholeCore.restoreGeometry(wholeCoreGeometry)) {
        KeepOnScreen(wholeCore);
        wholeCore.KeepPlace();
    }
    for (const Kept& kept : Splitters(main)) {
        const QByteArray state = settings.value(kept.key).toByteArray();
        if (kept.splitter && !state.isEmpty()) kept.splitter->restoreState(state);
    }
}

void RememberWindows(MainWindow& main, const PlotsWindow& plots) {
    QSettings settings;
    settings.setValue("windows/main", main.saveGeometry());
    settings.setValue("windows/plots", plots.saveGeometry());
    // Kept once it has been shown (its place is its own then).
    if (main.WholeCore().Placed()) settings.setValue("windows/wholeCore", main.WholeCore().saveGeometry());
    for (const Kept& kept : Splitters(main)) {
        if (kept.splitter) settings.setValue(kept.key, kept.splitter->saveState());
    }
}

}  // namespace lumbo

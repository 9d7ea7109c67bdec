#pragma once
// Where the windows (main, plots, whole core) were, and where the handles between their panes
// stood, when the program last closed: kept in the program's settings and
// given back at the next start. Nothing kept (a first start): the windows
// open where they are placed. A place off every screen is brought back onto
// the screen.
namespace lumbo {

class MainWindow;
class PlotsWindow;

void RestoreWindows(MainWindow& main, PlotsWindow& plots);
void RememberWindows(MainWindow& main, const PlotsWindow& plots);

}  // namespace lumbo

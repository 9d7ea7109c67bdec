#pragma once
// The "Tie points" panel beside the main window's charts while the mode is
// on: a banner saying what the next click does, the table of tie points and
// the buttons of the mode's commands.
#include <QDockWidget>
#include <QList>

class QAction;
class QLabel;

namespace lumbo {

class TiePointTable;

class TiePointPanel : public QDockWidget {
    Q_OBJECT
public:
    TiePointPanel(QWidget* parent, const QList<QAction*>& commands);

    QLabel* Banner;
    TiePointTable* Table;
};

}  // namespace lumbo

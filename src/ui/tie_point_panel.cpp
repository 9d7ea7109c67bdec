/*
 * Builds the tie-point mode's dock widget: a banner, the table, and a two-column grid with one
 * button per command, stacked top to bottom in that order.
 */
#include "ui/tie_point_panel.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/tie_point_table.h"

namespace lumbo {

TiePointPanel::TiePointPanel(QWidget* parent, const QList<QAction*>& commands) : QDockWidget("Tie points", parent) {
    setObjectName("TiePointPanel");
    // The panel is movable and floatable but has no close button, so the user cannot close it by
    // hand.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(6, 4, 6, 6);

    Banner = new QLabel(body);
    Banner->setObjectName("TiePointBanner");
    Banner->setWordWrap(true);
    Banner->setMargin(6);
    Banner->setStyleSheet("QLabel { background: #fff0a0; border: 1px solid #e67800; color: black; }");
    Banner->setMinimumWidth(220);
    layout->addWidget(Banner);

    Table = new TiePointTable(body);
    layout->addWidget(Table, 1);

    auto* buttons = new QGridLayout;
    int slot = 0;
    for (QAction* command : commands) {
        auto* button = new QToolButton(body);
        button->setDefaultAction(command);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Buttons fill the grid row by row, two per row: slot 0 goes to (0,0), slot 1 to (0,1) and
        // slot 2 to (1,0).
        buttons->addWidget(button, slot / 2, slot % 2);
        ++slot;
    }
    layout->addLayout(buttons);
    setWidget(body);
}

}  // namespace lumbo

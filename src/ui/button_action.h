#pragma once
// A menu item (or tool-bar entry) that presses a button: it acts as the
// button would and is enabled exactly when the button is, whatever enables
// or disables the button (a command's own rules, the lock during a run).
#include <QKeySequence>
#include <QList>
#include <QString>

class QAbstractButton;
class QAction;
class QMenu;

namespace lumbo {

// A new action in `menu` pressing `button`, with the shortcuts given.
QAction* ActionPressing(QMenu* menu, const QString& text, QAbstractButton* button,
                        const QList<QKeySequence>& keys = {});

}  // namespace lumbo

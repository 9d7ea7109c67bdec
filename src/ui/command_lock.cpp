/*
 * Lock walks every descendant of the window, records each command widget's own enabled flag, then
 * disables it. Unlock restores those flags through QPointer, so widgets deleted in between are
 * skipped. A second Lock, or an Unlock without a Lock, does nothing, so the recorded state is
 * never overwritten.
 */
#include "ui/command_lock.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <algorithm>

namespace lumbo {

namespace {

bool IsCommand(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QMenuBar*>(w);
}

}  // namespace

void CommandLock::Lock(QWidget& window, const std::vector<QWidget*>& free) {
    if (locked_) return;
    locked_ = true;
    kept_.clear();
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Popups and dialogs are windows of their own.
        if (w->window() != &window || !IsCommand(w)) continue;
        if (std::find(free.begin(), free.end(), w) != free.end()) continue;
        // Its own setting: false only when it was disabled itself.
        kept_.push_back({w, !w->testAttribute(Qt::WA_ForceDisabled)});
    }
    for (const Kept& k : kept_) k.widget->setEnabled(false);
}

void CommandLock::Unlock() {
    if (!locked_) return;
    for (const Kept& k : kept_) {
        // A QPointer is null once its widget has been deleted.
        if (k.widget) k.widget->setEnabled(k.enabled);
    }
    kept_.clear();
    locked_ = false;
}

}  // namespace lumbo

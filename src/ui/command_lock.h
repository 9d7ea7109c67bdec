#pragma once
// Every command of a window disabled while a run owns the working state,
// but those left free ("Stop"), and each given back afterwards exactly as it
// was before. A widget's own enabled setting is what is kept, never what it
// shows (a widget inside a disabled one shows disabled whatever its own
// setting), and the drop-down lists' popups, windows of their own, are left
// alone: their parent's state reaches them. So a lock can never leave a
// widget disabled that was enabled before it.
#include <QPointer>
#include <QWidget>
#include <vector>

namespace lumbo {

class CommandLock {
public:
    // Locks the buttons, selectors, edits and item views of `window` (its
    // docks and tool bars included), and its menu bar, except `free`.
    void Lock(QWidget& window, const std::vector<QWidget*>& free);
    // Gives every locked widget its own setting back.
    void Unlock();
    bool Locked() const { return locked_; }

private:
    struct Kept {
        QPointer<QWidget> widget;
        bool enabled;  // its own setting, not what it showed
    };
    std::vector<Kept> kept_;
    bool locked_ = false;
};

}  // namespace lumbo

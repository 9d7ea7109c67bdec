/*
 * Adds a menu action that clicks a given button when triggered. A FollowButton filter, parented to
 * the action, copies the button's enabled state into the action once at creation and again on
 * every EnabledChange event of the button.
 */
#include "ui/button_action.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPointer>

namespace lumbo {

namespace {

// Keeps an action's enabled state on its button's.
class FollowButton : public QObject {
public:
    // The filter is owned by the action and dies with it; the QPointer still guards against the
    // action going first.
    FollowButton(QAbstractButton* button, QAction* action) : QObject(action), action_(action) {
        button->installEventFilter(this);
        action->setEnabled(button->isEnabled());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange && action_) {
            action_->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
        }
        // Returning false lets the button handle every event as it would without the filter.
        return false;
    }

private:
    QPointer<QAction> action_;
};

}  // namespace

QAction* ActionPressing(QMenu* menu, const QString& text, QAbstractButton* button, const QList<QKeySequence>& keys) {
    QAction* action = menu->addAction(text);
    action->setShortcuts(keys);
    QObject::connect(action, &QAction::triggered, button, [button] { button->click(); });
    new FollowButton(button, action);
    return action;
}

}  // namespace lumbo

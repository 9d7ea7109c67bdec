/*
 * Attaches an event filter, owned by the pane, that sets the pane's minimum height to its layout's
 * full height on each layout request or resize, so a splitter cannot shrink the pane partway and
 * can only collapse it.
 */
#include "ui/fold_away.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace lumbo {

namespace {

class WholeHeight : public QObject {
public:
    explicit WholeHeight(QWidget* pane) : QObject(pane), pane_(pane) { pane->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == pane_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)) Fit();
        // Returning false lets the pane handle the event as usual.
        return false;
    }

private:
    void Fit() {
        const QLayout* layout = pane_->layout();
        if (!layout) return;
        // Height-for-width layouts, such as wrapped labels, are measured at the pane's current
        // width, so a narrower pane asks for more height.
        const int whole = layout->hasHeightForWidth() ? layout->totalHeightForWidth(pane_->width())
                                                      : layout->totalSizeHint().height();
        // The minimum is written only when it changes.
        if (whole > 0 && whole != pane_->minimumHeight()) pane_->setMinimumHeight(whole);
    }

    QWidget* pane_;
};

}  // namespace

void KeepWholeUntilFolded(QWidget* pane) { new WholeHeight(pane); }

}  // namespace lumbo

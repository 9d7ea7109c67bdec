#pragma once
// A window's status bar: on the left the run's stage, where a stopped run
// stopped, and confirmations of saved files (for a while), a message longer
// than its room ending in "…" (its whole text in its tool tip); on the right the
// read-out of the chart under the mouse. The read-out takes at most two
// fifths of the bar, shortened with an ellipsis (its whole text in its tool
// tip), so that it never covers the message.
#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;
class QTimer;

namespace lumbo {

class LumboChart;
enum class RunStage;

// "Local costs", "Accumulated cost", "Path".
QString RunStageName(RunStage stage);
// "Stopped at target row k of n".
QString StoppedAtText(int row, int rows);

class StatusLine : public QObject {
    Q_OBJECT
public:
    explicit StatusLine(QStatusBar* bar);

    // Shown until something else is.
    void ShowState(const QString& text);
    // Shown for ten seconds.
    void Confirm(const QString& text);
    void ShowReadout(const QString& text);
    // Shows the read-out of the chart under the mouse.
    void Follow(LumboChart* chart);

    QString Message() const;
    // The message as the bar shows it (ending in "…" when it is longer than the room).
    QString ShownMessage() const;
    QLabel* MessageLabel() const { return message_; }
    QString Readout() const;
    QStatusBar* Bar() const { return bar_; }
    // The widest the read-out may be in the bar as it is now.
    int ReadoutWidthLimit() const;
    QLabel* ReadoutLabel() const { return readout_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitReadout();
    void FitMessage();
    void SetMessage(const QString& text);

    QStatusBar* bar_;
    QLabel* message_;
    QLabel* readout_;
    QTimer* expiry_;  // ends a confirmation
    QString readoutText_, messageText_;
};

}  // namespace lumbo

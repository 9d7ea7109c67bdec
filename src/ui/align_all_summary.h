#pragma once
// What "Align all sub-models" did, shown once it has ended, in a window that
// keeps nothing else waiting: how many sub-models were aligned and the total
// time, where "Stop" ended it, each refused sub-model with its reason and
// advice, and the warnings of the runs by sub-model.
#include <QDialog>
#include <QStringList>

#include "quality/align_all.h"

class QPlainTextEdit;
class QPushButton;

namespace lumbo {

class AlignAllSummaryDialog : public QDialog {
    Q_OBJECT
public:
    AlignAllSummaryDialog(QWidget* parent, const AlignAllReport& report, double seconds);

    const AlignAllReport& Report() const { return report_; }
    // The summary's lines, as shown.
    QStringList Lines() const { return lines_; }

private:
    AlignAllReport report_;
    QStringList lines_;
    QPlainTextEdit* text_;
    QPushButton* close_;
};

}  // namespace lumbo

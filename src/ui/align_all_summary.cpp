/*
 * Shows the lines AlignAllSummary makes from a report and its duration in a read-only text window
 * that does not block other windows. The report is kept by value and the lines are stored as
 * shown, so Report and Lines return exactly what the window displays.
 */
#include "ui/align_all_summary.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumbo {

AlignAllSummaryDialog::AlignAllSummaryDialog(QWidget* parent, const AlignAllReport& report, double seconds)
    : QDialog(parent), report_(report) {
    setObjectName("AlignAllSummary");
    setWindowTitle("Align all sub-models");
    // Non-modal, so the other windows keep answering while the summary stays open.
    setModal(false);
    for (const std::string& line : AlignAllSummary(report, seconds)) lines_ << QString::fromStdString(line);
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("AlignAllSummaryText");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_->setPlainText(lines_.join('\n'));
    layout->addWidget(text_, 1);
    auto* buttons = new QDialogButtonBox(this);
    close_ = buttons->addButton("Close", QDialogButtonBox::AcceptRole);
    // Close simply accepts; the dialog has nothing to apply.
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(720, 360);
}

}  // namespace lumbo

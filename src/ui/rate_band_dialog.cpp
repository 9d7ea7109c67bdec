/*
 * Builds a modal dialog that asks for the two multiples of the mean sedimentation rate, pre-filled
 * from `last`, and returns them with the choice of mean and of sub-models. The `check` lambda runs
 * on every edit of either field. It shows a red message and disables OK while the band is invalid,
 * and it copies a valid band into `choice`. The radio buttons are read only after the dialog is
 * accepted. Cancelling or closing gives no value.
 */
#include "ui/rate_band_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/numbers.h"

namespace lumbo {

std::optional<RateBandChoice> AskRateBand(QWidget* parent, const RateBandChoice& last, int currentSubModel,
                                          int subModels) {
    // The dialog lives on the stack, and every widget below is its child, so all of them are
    // deleted when the function returns.
    QDialog dialog(parent);
    dialog.setWindowTitle("Rates from tie points");
    auto* layout = new QVBoxLayout(&dialog);
    auto* intro = new QLabel("Min Sed. Rate and Max Sed. Rate as multiples of the mean sedimentation rate between "
                             "the tie points (rounded to four decimals, as the defaults are).",
                             &dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    // The texts come from the last band, so the first `check()` call validates these pre-filled
    // values.
    auto* lo = new QLineEdit(QString::fromStdString(FormatGeneral(last.lo)), &dialog);
    auto* hi = new QLineEdit(QString::fromStdString(FormatGeneral(last.hi)), &dialog);
    lo->setObjectName("RateBandLow");
    hi->setObjectName("RateBandHigh");
    form->addRow("Min Sed. Rate = mean rate x", lo);
    form->addRow("Max Sed. Rate = mean rate x", hi);
    layout->addLayout(form);
    auto* own = new QRadioButton("Mean rate of each sub-model's own two tie points", &dialog);
    auto* whole = new QRadioButton("Mean rate of the whole model (first to last tie point)", &dialog);
    (last.wholeModel ? whole : own)->setChecked(true);
    auto* current = new QRadioButton(QString("The current sub-model (%1)").arg(currentSubModel), &dialog);
    auto* all = new QRadioButton(QString("All %1 sub-models").arg(subModels), &dialog);
    (last.allSubModels ? all : current)->setChecked(true);
    // Qt radio buttons are auto-exclusive per parent widget, so the two groups give each pair a
    // parent of its own.
    auto* meanGroup = new QWidget(&dialog);
    auto* meanLayout = new QVBoxLayout(meanGroup);
    meanLayout->setContentsMargins(0, 0, 0, 0);
    meanLayout->addWidget(own);
    meanLayout->addWidget(whole);
    auto* scopeGroup = new QWidget(&dialog);
    auto* scopeLayout = new QVBoxLayout(scopeGroup);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    scopeLayout->addWidget(current);
    scopeLayout->addWidget(all);
    layout->addWidget(meanGroup);
    layout->addWidget(scopeGroup);
    auto* problem = new QLabel(&dialog);
    problem->setStyleSheet("color: #a00000;");
    layout->addWidget(problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);

    // Starts from the struct defaults; lo and hi are overwritten whenever `check` passes, so an
    // accepted dialog returns the band from the last passing check.
    RateBandChoice choice;
    auto check = [&] {
        const auto l = ParseDecimal(lo->text().toStdString());
        const auto h = ParseDecimal(hi->text().toStdString());
        // Both must parse, with Min above zero and Max above Min. For example "0.5" and "2" pass,
        // "2" and "2" fail, and "0" fails. A finite h bounds l, since 0 < l < h.
        const bool ok = l && h && *l > 0 && *h > *l && std::isfinite(static_cast<double>(*h));
        problem->setText(ok ? QString() : "The multiples need 0 < Min < Max.");
        buttons->button(QDialogButtonBox::Ok)->setEnabled(ok);
        if (ok) {
            choice.lo = static_cast<double>(*l);
            choice.hi = static_cast<double>(*h);
        }
    };
    // `textChanged` fires on any edit of either field, so the message and the OK button always
    // follow both texts.
    QObject::connect(lo, &QLineEdit::textChanged, &dialog, check);
    QObject::connect(hi, &QLineEdit::textChanged, &dialog, check);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Sets the message and the OK state for the pre-filled texts before the dialog is shown.
    check();
    // `exec` blocks in its own event loop until OK, Cancel or close.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    choice.wholeModel = whole->isChecked();
    choice.allSubModels = all->isChecked();
    return choice;
}

}  // namespace lumbo

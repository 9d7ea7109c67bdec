/*
 * Asks for a chart's width, height and, for PNG only, resolution in a modal form prefilled from
 * the defaults; OK returns the spin boxes' values and a cancel returns nothing.
 */
#include "ui/export_size_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

namespace lumbo {

std::optional<ExportChoice> AskExportSize(QWidget* parent, ChartFormat format, const ExportChoice& defaults) {
    QDialog dialog(parent);
    dialog.setWindowTitle("Chart size");
    auto* form = new QFormLayout(&dialog);
    const bool png = format == ChartFormat::Png;
    const QString unit = png ? " px" : " pt";
    // The range is set before the value, so a default outside it is clamped: a width of 10 shows
    // as 16.
    auto spin = [&](int value, int lo, int hi, const QString& suffix) {
        auto* box = new QSpinBox(&dialog);
        box->setRange(lo, hi);
        box->setValue(value);
        box->setSuffix(suffix);
        return box;
    };
    QSpinBox* width = spin(defaults.size.width(), 16, 20000, unit);
    QSpinBox* height = spin(defaults.size.height(), 16, 20000, unit);
    QSpinBox* dpi = spin(defaults.dpi, 24, 2400, " dpi");
    form->addRow("Width:", width);
    form->addRow("Height:", height);
    if (png) form->addRow("Resolution:", dpi);
    else dpi->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // PDF and SVG return the default resolution unchanged, since their box was never shown.
    return ExportChoice{QSize(width->value(), height->value()), png ? dpi->value() : defaults.dpi};
}

}  // namespace lumbo

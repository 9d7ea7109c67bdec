/*
 * Builds a modal form with one combo box per dropped file, each offering data, target and time
 * model with the role's enum value as item data. After OK, the chosen values are read back in the
 * order of the files. A cancel gives an empty vector, which the drop loader treats as abandoning
 * the drop.
 */
#include "ui/drop_roles_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lumbo {

std::vector<FileRole> AskDropRoles(QWidget* parent, const QStringList& files, const std::vector<FileRole>& proposed) {
    QDialog dialog(parent);
    dialog.setWindowTitle("Lumbo: Load dropped files");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(files.size() == 1 ? "Load this file as:" : "Load these files as:", &dialog));
    auto* form = new QFormLayout;
    std::vector<QComboBox*> choices;
    for (int k = 0; k < files.size(); ++k) {
        auto* choice = new QComboBox(&dialog);
        for (FileRole role : {FileRole::Data, FileRole::Target, FileRole::TimeModel}) {
            choice->addItem(FileRoleName(role), static_cast<int>(role));
        }
        // A file past the end of the proposal keeps the first item, Data.
        if (k < static_cast<int>(proposed.size())) choice->setCurrentIndex(choice->findData(static_cast<int>(proposed[k])));
        auto* name = new QLabel(QFileInfo(files[k]).fileName(), &dialog);
        // The row shows only the file name, and the tooltip carries the full path to tell apart
        // same-named files from different folders.
        name->setToolTip(files[k]);
        form->addRow(name, choice);
        choices.push_back(choice);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog lives on the stack and owns every widget made above, so all of them go when the
    // function returns.
    if (dialog.exec() != QDialog::Accepted) return {};
    std::vector<FileRole> roles;
    for (QComboBox* c : choices) roles.push_back(static_cast<FileRole>(c->currentData().toInt()));
    return roles;
}

}  // namespace lumbo

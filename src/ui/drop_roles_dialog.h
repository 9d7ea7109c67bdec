#pragma once
// Asks what each dropped file is: data, target or time model.
#include <QStringList>
#include <vector>

#include "ui/file_drop.h"

class QWidget;

namespace lumbo {

// Modal; the proposed roles are preselected. Empty when cancelled.
std::vector<FileRole> AskDropRoles(QWidget* parent, const QStringList& files, const std::vector<FileRole>& proposed);

}  // namespace lumbo

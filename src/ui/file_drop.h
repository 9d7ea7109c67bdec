#pragma once
// Files dropped on the main window: which is the data, the target, the time
// model, or a project, and when the window must ask.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lumbo {

enum class FileRole { Data, Target, TimeModel, Project };

// "Data", "Target", "Time model", "Project".
QString FileRoleName(FileRole role);

// A project file is binary: its header holds zero bytes (the current
// sub-model is a small 32-bit number) where a text file never has one.
bool LooksLikeProject(const QString& file);

// The role a file's name suggests, if any ("tmodel", "target", "La2004obl",
// "data", ...).
std::optional<FileRole> RoleHintOf(const QString& file);

struct DropPlan {
    std::vector<FileRole> roles;  // one per file, in the order dropped
    bool ask = false;             // the roles are a proposal to confirm
    QString refusal;              // non-empty: nothing is loaded
};

// One project file opens. One text file: ask what it is. Two or three text
// files: data, target (and time model) in the order dropped; when a name
// says otherwise, ask, proposing what the names say when they say it for
// every file.
DropPlan PlanDrop(const QStringList& files);

// Files in the order they must load (data, target, time model); refuses two
// files with the same role.
std::optional<std::vector<std::pair<FileRole, QString>>> LoadOrder(const QStringList& files,
                                                                   const std::vector<FileRole>& roles);

}  // namespace lumbo

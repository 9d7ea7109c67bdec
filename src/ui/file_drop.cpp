/*
 * Decides what dropped files are. LooksLikeProject sniffs the header, RoleHintOf reads the name,
 * and PlanDrop combines both into roles and whether to ask. LoadOrder checks that the final roles
 * are distinct and sorts the files into loading order.
 */
#include "ui/file_drop.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace lumbo {

QString FileRoleName(FileRole role) {
    switch (role) {
        case FileRole::Data: return "Data";
        case FileRole::Target: return "Target";
        case FileRole::TimeModel: return "Time model";
        case FileRole::Project: return "Project";
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

bool LooksLikeProject(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // An unreadable file counts as text; a zero byte anywhere in the first 68 bytes makes it a
    // project.
    return f.read(68).contains('\0');
}

std::optional<FileRole> RoleHintOf(const QString& file) {
    const QString name = QFileInfo(file).completeBaseName().toLower();
    // Time-model words are tried first, so a name holding both "tmodel" and "target" is a time
    // model. "La2004obl.txt" lowercases to "la2004obl" and gives Target.
    for (const char* word : {"tmodel", "timemodel", "time_model", "time-model", "tiepoint", "tie_point", "tie-point",
                             "agemodel", "age_model"}) {
        if (name.contains(word)) return FileRole::TimeModel;
    }
    for (const char* word : {"target", "la2004", "la2010", "la2011", "lr04", "solution"}) {
        if (name.contains(word)) return FileRole::Target;
    }
    if (name.contains("data")) return FileRole::Data;
    return std::nullopt;
}

DropPlan PlanDrop(const QStringList& files) {
    DropPlan plan;
    if (files.isEmpty()) {
        plan.refusal = "Nothing to load";
        return plan;
    }
    const bool anyProject = std::any_of(files.begin(), files.end(), LooksLikeProject);
    if (anyProject) {
        if (files.size() == 1) plan.roles = {FileRole::Project};
        else plan.refusal = "Drop a project file on its own";
        return plan;
    }
    if (files.size() > 3) {
        plan.refusal = "Drop one file, or the data, target and time-model files together";
        return plan;
    }
    const FileRole inOrder[] = {FileRole::Data, FileRole::Target, FileRole::TimeModel};
    std::vector<std::optional<FileRole>> hints;
    for (const QString& f : files) hints.push_back(RoleHintOf(f));
    if (files.size() == 1) {
        // A single file always asks, proposing Data when its name gives no hint.
        plan.roles = {hints[0].value_or(FileRole::Data)};
        plan.ask = true;
        return plan;
    }
    bool contradicted = false;
    for (int k = 0; k < files.size(); ++k) {
        plan.roles.push_back(inOrder[k]);
        // A file with no hint never contradicts its place; only a hint naming another role does.
        if (hints[k] && *hints[k] != inOrder[k]) contradicted = true;
    }
    if (!contradicted) return plan;
    plan.ask = true;
    // The names' own assignment, when they give every file a different role.
    std::vector<FileRole> named;
    for (const auto& h : hints) {
        // Any file without a hint, or two files with the same hint, keeps the positional proposal.
        // "lr04.txt" then "core_data.txt" give hints Target and Data, which are distinct, so the
        // proposal becomes Target, Data.
        if (!h || std::find(named.begin(), named.end(), *h) != named.end()) return plan;
        named.push_back(*h);
    }
    plan.roles = named;
    return plan;
}

std::optional<std::vector<std::pair<FileRole, QString>>> LoadOrder(const QStringList& files,
                                                                   const std::vector<FileRole>& roles) {
    if (roles.size() != static_cast<size_t>(files.size())) return std::nullopt;
    std::vector<std::pair<FileRole, QString>> order;
    for (int k = 0; k < files.size(); ++k) {
        for (const auto& [role, file] : order) {
            // Roles {Data, Data} return nothing here, which the drop loader reports as each file
            // needing a role of its own.
            if (role == roles[k]) return std::nullopt;
        }
        order.emplace_back(roles[k], files[k]);
    }
    // Sorting by enum value puts data before target before time model: roles {TimeModel, Data}
    // load Data first.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return static_cast<int>(a.first) < static_cast<int>(b.first); });
    return order;
}

}  // namespace lumbo

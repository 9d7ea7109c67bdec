/*
 * Turns a drag's URLs into local paths and loads them into the main window. LoadDroppedFiles
 * refuses while a run or a sweep is going, lets PlanDrop decide between a project and text files,
 * and asks the user for the roles when the plan says so. It then has LoadOrder sort the files and
 * loads each one through the window's DataLoading, stopping at the first that fails.
 */
#include "ui/drop_loader.h"

#include <QMimeData>
#include <QUrl>

#include "ui/data_loading.h"
#include "ui/file_drop.h"
#include "ui/main_window.h"
#include "ui/plots_window.h"
#include "ui/project_commands.h"
#include "ui/quality_tools.h"

namespace lumbo {

QStringList DroppedFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls()) {
        // One non-local URL empties the whole result, so a mixed drag loads nothing rather than
        // part of it.
        if (!url.isLocalFile()) return {};
        files << url.toLocalFile();
    }
    return files;
}

void LoadDroppedFiles(MainWindow& window, const QStringList& files) {
    if (window.RunInProgress() || window.Quality().SweepRunning()) return;
    const DropPlan plan = PlanDrop(files);
    if (!plan.refusal.isEmpty()) {
        window.showMessage(plan.refusal);
        return;
    }
    // PlanDrop always gives roles when it gives no refusal, so front() has an element, and a
    // project only ever comes alone.
    if (plan.roles.front() == FileRole::Project) {
        if (!window.Project().MayReplace("opening a project")) return;
        window.Project().OpenProjectFile(files.front());
        window.Plots().ShowPlots();
        return;
    }
    if (window.State().externalRun) {
        window.showMessage("The data, target and time model come from the command line: files cannot be loaded");
        return;
    }
    const std::vector<FileRole> roles = plan.ask ? window.askDropRoles(files, plan.roles) : plan.roles;
    if (roles.empty()) return;
    // LoadOrder sorts data before target before time model. By the time-model step, this drop's
    // data and target have already loaded, or the loop has stopped.
    const auto order = LoadOrder(files, roles);
    if (!order) {
        window.showMessage("Each dropped file needs a role of its own: data, target or time model");
        return;
    }
    if (!window.Project().MayReplace("loading the dropped files")) return;
    for (const auto& [role, file] : *order) {
        bool loaded = false;
        if (role == FileRole::Data) loaded = window.Loading().LoadData(file);
        if (role == FileRole::Target) loaded = window.Loading().LoadTarget(file);
        if (role == FileRole::TimeModel) {
            if (!window.State().DataLoaded() || !window.State().TargetLoaded()) {
                window.showMessage("Import Data and Target first!");
                return;
            }
            loaded = window.Loading().LoadTimeModel(file);
        }
        // A failed load skips the files after it, and the plots are still refreshed for what did
        // load.
        if (!loaded) break;
    }
    window.Plots().ShowPlots();
}

}  // namespace lumbo

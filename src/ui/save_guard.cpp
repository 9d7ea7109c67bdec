/*
 * Checks a file about to be saved against the data, target, time-model and project files loaded in
 * this session, through OutputOverInput. The loaded paths are read through a single pointer that
 * Watch sets.
 */
#include "ui/save_guard.h"

#include "io/output_over_input.h"
#include "ui/loaded_sources.h"

namespace lumbo::SaveGuard {
namespace {
const LoadedSources* watched = nullptr;
}  // namespace

void Watch(const LoadedSources* sources) { watched = sources; }

QString Refusal(const QString& file, const std::string& role) {
    // With nothing watched or no file named, the result is empty and the save goes ahead.
    if (!watched || file.isEmpty()) return {};
    const std::vector<FileUse> inputs = {{watched->dataFile.toStdString(), "data file"},
                                         {watched->targetFile.toStdString(), "target file"},
                                         {watched->timeModelFile.toStdString(), "time model"},
                                         {watched->projectFile.toStdString(), "project"}};
    return QString::fromStdString(OutputOverInput(inputs, {{file.toStdString(), role}}, "loaded in this session"));
}

}  // namespace lumbo::SaveGuard

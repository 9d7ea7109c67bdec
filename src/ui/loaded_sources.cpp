/*
 * Records which files and selector entries fed the current load, and derives from them the data
 * set name for the charts and the path proposed for a saved result.
 */
#include "ui/loaded_sources.h"

#include <QDir>
#include <QFileInfo>

namespace lumbo {

void LoadedSources::DataFrom(const QString& file, int exampleIndex) {
    dataFile = file;
    example = exampleIndex;
    // A new data load drops any project, so DataSetName and ResultProposal follow the data file
    // from now on.
    projectFile.clear();
}

void LoadedSources::TargetFrom(const QString& file, int solutionIndex) {
    targetFile = file;
    solution = solutionIndex;
}

void LoadedSources::TimeModelFrom(const QString& file) { timeModelFile = file; }

void LoadedSources::ProjectFrom(const QString& file) {
    *this = LoadedSources();
    projectFile = file;
}

QString LoadedSources::DataSetName() const {
    if (example >= 0) return QString("Ex%1").arg(example);
    if (!projectFile.isEmpty()) return QFileInfo(projectFile).fileName();
    if (!dataFile.isEmpty()) return QFileInfo(dataFile).fileName();
    return {};
}

QString LoadedSources::ResultProposal() const {
    const QString name = "lumbo_result.txt";
    // An example set with no project leaves this empty, so the bare name is returned.
    const QString beside = !projectFile.isEmpty() ? projectFile : example < 0 ? dataFile : QString();
    if (beside.isEmpty()) return name;
    return QDir(QFileInfo(beside).absolutePath()).filePath(name);
}

}  // namespace lumbo

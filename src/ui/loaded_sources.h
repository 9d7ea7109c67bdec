#pragma once
// Where the loaded series came from, as the windows show it: the example
// set and astronomical solution the selectors display, the data set named
// on the matrix charts, and the folder a saved result is proposed in.
#include <QString>

namespace lumbo {

struct LoadedSources {
    QString dataFile, targetFile, timeModelFile, projectFile;
    int example = -1;   // example set whose data are loaded, else -1
    int solution = -1;  // astronomical solution loaded as the target, else -1

    // A successful load of each kind; the index is that of the selector
    // entry it came from, -1 for a file of the user's.
    void DataFrom(const QString& file, int exampleIndex = -1);
    void TargetFrom(const QString& file, int solutionIndex = -1);
    void TimeModelFrom(const QString& file);
    void ProjectFrom(const QString& file);

    // "Ex0", else the project's file name, else the data file's; empty
    // when nothing is loaded.
    QString DataSetName() const;
    // "lumbo_result.txt" beside the user's data file (or project); the bare
    // name for an example set, whose files lie in the program's folder.
    QString ResultProposal() const;
};

}  // namespace lumbo

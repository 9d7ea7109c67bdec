#pragma once
// The projects opened or saved lately, newest first, kept between sessions
// in the program's settings.
#include <QString>
#include <QStringList>

namespace lumbo {

class RecentProjects {
public:
    static constexpr int kKept = 8;

    QStringList Files() const;
    // Puts the file (by its absolute path) first, dropping the oldest past kKept.
    void Add(const QString& file);
    void Remove(const QString& file);
    void Clear();

private:
    void Store(const QStringList& files);
};

}  // namespace lumbo

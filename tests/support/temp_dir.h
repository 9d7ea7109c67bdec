#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
#include <string>

namespace lumbo::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes text to a file in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

std::string ReadWholeFile(const std::string& path);

}  // namespace lumbo::testing

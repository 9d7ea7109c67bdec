#pragma once
// A text file's bytes as a RecordReader asks for them: opened read-only,
// read in chunks, a read error reported with its reason.
#include <cstddef>
#include <string>

namespace lumbo {

class FileSource {
public:
    // Throws FileError when there is no name, the file cannot be opened or
    // it is a folder.
    explicit FileSource(const std::string& fileName);
    ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Up to `size` bytes into `buffer`; 0 at the end. Throws FileError when
    // the system cannot read the file.
    size_t Read(char* buffer, size_t size);

private:
    std::string fileName_;
    int fd_ = -1;
};

}  // namespace lumbo

/*
 * Wraps a POSIX read-only file descriptor for a named file and closes it when the object is
 * destroyed; reads return raw byte counts, and interrupted reads are retried.
 */
#include "core/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/errors.h"

namespace lumbo {

FileSource::FileSource(const std::string& fileName) : fileName_(fileName) {
    if (fileName.empty()) throw FileError("no file name was given");
    fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw FileError("cannot open \"" + fileName + "\": " + std::strerror(errno));
    struct stat st;
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        throw FileError("\"" + fileName + "\" is a folder, not a file");
    }
}

FileSource::~FileSource() { ::close(fd_); }

size_t FileSource::Read(char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        // EINTR means a signal interrupted the read before any data arrived, so the read is tried
        // again.
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) throw FileError("cannot read \"" + fileName_ + "\": " + std::strerror(errno));
    }
}

}  // namespace lumbo

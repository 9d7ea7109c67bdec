#include "support/special_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace lumbo::testing {

namespace {

bool MakeDevice(const std::string& path, unsigned minor) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

}  // namespace

bool MakeNullDevice(const std::string& path) { return MakeDevice(path, 3); }
bool MakeFullDevice(const std::string& path) { return MakeDevice(path, 7); }

bool IsCharacterDevice(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool IsFifo(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

FifoReader::FifoReader(const std::string& path) : path_(path) {
    made_ = ::mkfifo(path.c_str(), 0666) == 0;
    if (!made_) return;
    // Open without waiting for a writer; the descriptor stays on this FIFO
    // whatever later happens to the name.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    reader_ = std::thread([this] {
        char buffer[4096];
        const auto drain = [&] {
            ssize_t n;
            while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) received_.append(buffer, static_cast<size_t>(n));
        };
        while (!writerDone_) {
            struct pollfd p = {fd_, POLLIN, 0};
            ::poll(&p, 1, 20);
            drain();
        }
        drain();  // what arrived before the writer was done
    });
}

FifoReader::~FifoReader() { Take(); }

std::string FifoReader::Take() {
    writerDone_ = true;
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    return received_;
}

}  // namespace lumbo::testing

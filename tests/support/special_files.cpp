#include "support/special_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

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

FifoFeeder::FifoFeeder(const std::string& path, char byte, size_t limit) : path_(path) {
    made_ = ::mkfifo(path.c_str(), 0666) == 0;
    if (!made_) return;
    // A reader that goes away gives EPIPE, not the end of the test process.
    std::signal(SIGPIPE, SIG_IGN);
    writer_ = std::thread([this, byte, limit] {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            writerDone_ = true;
            return;
        }
        const std::string chunk(1 << 16, byte);
        for (size_t fed = 0; fed < limit;) {
            const ssize_t n = ::write(fd, chunk.data(), std::min(chunk.size(), limit - fed));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                stoppedEarly_ = errno == EPIPE;
                break;
            }
            fed += static_cast<size_t>(n);
        }
        ::close(fd);
        writerDone_ = true;
    });
}

FifoFeeder::~FifoFeeder() { ReaderStoppedEarly(); }

bool FifoFeeder::ReaderStoppedEarly() {
    if (writer_.joinable()) {
        // A reader that has gone makes the writer's next write fail at once.
        for (int waited = 0; waited < 2000 && !writerDone_; ++waited) ::usleep(1000);
        // A writer still at work waits for a reader that never came (or one
        // that reads on): take what it writes until it is done.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char buffer[1 << 16];
        while (!writerDone_) {
            if (fd < 0 || ::read(fd, buffer, sizeof buffer) <= 0) ::usleep(1000);
        }
        writer_.join();
        if (fd >= 0) ::close(fd);
    }
    return stoppedEarly_;
}

}  // namespace lumbo::testing

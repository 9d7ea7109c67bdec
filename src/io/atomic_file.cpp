#include "io/atomic_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/errors.h"
#include "io/partial_files.h"

namespace lumbo {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The target's name, shortened so that the partial file's name stays within
// the system's limit for one name.
std::string BaseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, 200);
}

// Creates the partial file beside `target`, "NAME.lumbo-partial-PID" (with
// "-2", "-3" ... when that name is taken), held in the table of partial files
// from before it exists; returns its descriptor and sets `name`, or returns
// -1 with errno set.
int CreatePartial(const std::string& target, std::string& name, std::unique_ptr<PartialFileEntry>& entry) {
    const std::string base = FolderOf(target) + "/" + BaseNameOf(target) + ".lumbo-partial-" + std::to_string(::getpid());
    for (int attempt = 1; attempt <= 100; ++attempt) {
        name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        entry = std::make_unique<PartialFileEntry>(name);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        const int error = errno;
        entry.reset();
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Writes into a pipe or a character device as it stands; 0 or errno. A pipe
// whose reader has gone gives EPIPE rather than ending the process.
int WriteInPlace(const std::string& target, const std::string& bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno;

    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);

    int error = WriteAll(fd, bytes) ? 0 : errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;

    // Take back the signal this write raised, then unblock it.
    if (error == EPIPE && !alreadyPending) {
        const struct timespec noWait = {0, 0};
        while (::sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

}  // namespace

std::string SaveTargetOf(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), link, sizeof link - 1);
        if (n <= 0) return current;
        const std::string next(link, static_cast<size_t>(n));
        current = next[0] == '/' ? next : FolderOf(current) + "/" + next;
    }
    return current;  // a loop of links: the write reports it
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
    const auto fail = [&path](int error) {
        return FileError("Cannot write \"" + path + "\": " + std::strerror(error));
    };
    if (path.empty()) throw FileError("Cannot write \"\": no file name given");

    RemovePartialFilesOnSignals();
    const std::string target = SaveTargetOf(path);

    // Only a regular file is ever replaced.
    struct stat existing;
    if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        if (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode)) {
            const int error = WriteInPlace(target, bytes);
            if (error != 0) throw fail(error);
            return;
        }
        const char* what = S_ISDIR(existing.st_mode) ? "it is a folder" : "it is not a regular file, a pipe or a character device";
        throw FileError("Cannot write \"" + path + "\": " + what);
    }
    std::string temporary;
    std::unique_ptr<PartialFileEntry> entry;
    const int fd = CreatePartial(target, temporary, entry);
    if (fd < 0) throw fail(errno);

    // A replaced file keeps its permissions; a new one gets 0666 less the umask.
    struct stat previous;
    if (::stat(target.c_str(), &previous) == 0 && S_ISREG(previous.st_mode)) {
        (void)::fchmod(fd, previous.st_mode & 07777);
    }

    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        throw fail(error);
    }

    // Make the rename itself durable; the new file is in place either way.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
}

}  // namespace lumbo

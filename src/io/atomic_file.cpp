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

std::string CannotWrite(const std::string& path) {
    const auto cannot = [&path](const std::string& reason) { return "Cannot write \"" + path + "\": " + reason; };
    if (path.empty()) return cannot("no file name given");
    const std::string target = SaveTargetOf(path);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return cannot(std::strerror(ELOOP));
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return cannot(std::strerror(errno));
    if (exists && !S_ISREG(st.st_mode)) {
        // Written in place, or refused by the save with its own reason.
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) return {};
        return cannot(S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file, a pipe or a character device");
    }
    // A file whose owner took away the right to write it stays as it is,
    // whoever runs the command (the superuser too), as editors keep it
    // unless told to force.
    if (exists && ((st.st_mode & 0222) == 0 || (::geteuid() != 0 && ::access(target.c_str(), W_OK) != 0))) {
        return cannot("it is read-only; make it writable or name another file");
    }
    // The partial file is made in the target's folder.
    const std::string folder = FolderOf(target);
    struct stat folderStat;
    if (::stat(folder.c_str(), &folderStat) != 0) return cannot(std::strerror(errno));
    if (!S_ISDIR(folderStat.st_mode)) return cannot(std::strerror(ENOTDIR));
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return cannot(std::strerror(errno));
    return {};
}

namespace {

// One file of a set on its way: where it goes and how far it got.
struct Pending {
    std::string path, target;
    bool inPlace = false;
    std::string partial;
    std::unique_ptr<PartialFileEntry> entry;
};

FileError CannotWriteError(const std::string& path, int error) {
    return FileError("Cannot write \"" + path + "\": " + std::strerror(error));
}

// Writes the partial file of `p` whole and flushes it to disk; errno on
// failure (the partial file removed), 0 when done.
int WritePartial(Pending& p, const std::string& bytes) {
    const int fd = CreatePartial(p.target, p.partial, p.entry);
    if (fd < 0) {
        const int error = errno;
        p.partial.clear();
        return error;
    }
    // A replaced file keeps its permissions; a new one gets 0666 less the umask.
    struct stat previous;
    if (::stat(p.target.c_str(), &previous) == 0 && S_ISREG(previous.st_mode)) {
        (void)::fchmod(fd, previous.st_mode & 07777);
    }
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) error = errno;
    return error;
}

void RemovePartials(std::vector<Pending>& pending) {
    for (Pending& p : pending) {
        if (!p.partial.empty()) ::unlink(p.partial.c_str());
        p.partial.clear();
        p.entry.reset();
    }
}

// The signals whose handler removes partial files and ends the process.
sigset_t EndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
    return set;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
    WriteFilesAtomically({{path, bytes}});
}

void WriteFilesAtomically(const std::vector<FileBytes>& files) {
    RemovePartialFilesOnSignals();
    std::vector<Pending> pending(files.size());
    for (size_t k = 0; k < files.size(); ++k) {
        const std::string problem = CannotWrite(files[k].path);
        if (!problem.empty()) throw FileError(problem);
        Pending& p = pending[k];
        p.path = files[k].path;
        p.target = SaveTargetOf(p.path);
        struct stat st;
        p.inPlace = ::stat(p.target.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
    }
    // Every file complete beside its target first ...
    for (size_t k = 0; k < files.size(); ++k) {
        if (pending[k].inPlace) continue;
        const int error = WritePartial(pending[k], files[k].bytes);
        if (error != 0) {
            RemovePartials(pending);
            throw CannotWriteError(files[k].path, error);
        }
    }
    // ... then the pipes and devices, which cannot wait for a rename ...
    for (size_t k = 0; k < files.size(); ++k) {
        if (!pending[k].inPlace) continue;
        const int error = WriteInPlace(pending[k].target, files[k].bytes);
        if (error != 0) {
            RemovePartials(pending);
            throw CannotWriteError(files[k].path, error);
        }
    }
    // ... then every rename, with no signal ending the process between two.
    const sigset_t ending = EndingSignals();
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &ending, &previous);
    size_t failed = files.size();
    int error = 0;
    for (size_t k = 0; k < files.size(); ++k) {
        Pending& p = pending[k];
        if (p.inPlace) continue;
        if (::rename(p.partial.c_str(), p.target.c_str()) != 0) {
            error = errno;
            failed = k;
            break;
        }
        p.partial.clear();
        p.entry.reset();
    }
    std::string removed;
    if (failed < files.size()) {
        RemovePartials(pending);
        // Files of the set already new: the old ones left beside them go.
        bool anyNew = false;
        for (size_t k = 0; k < failed; ++k) anyNew = anyNew || !pending[k].inPlace;
        for (size_t k = failed; anyNew && k < files.size(); ++k) {
            if (!pending[k].inPlace && ::unlink(pending[k].target.c_str()) == 0) {
                removed += (removed.empty() ? "" : ", ") + ("\"" + files[k].path + "\"");
            }
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (failed < files.size()) {
        std::string text = "Cannot write \"" + files[failed].path + "\": " + std::strerror(error);
        if (!removed.empty()) {
            text += " (the other files were written; the earlier " + removed +
                    " removed, so that no earlier run's file stands beside them)";
        }
        throw FileError(text);
    }

    // Make the renames themselves durable; the new files are in place either way.
    for (const Pending& p : pending) {
        if (p.inPlace) continue;
        const int folder = ::open(FolderOf(p.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            (void)::fsync(folder);
            ::close(folder);
        }
    }
}

}  // namespace lumbo

#pragma once
// Special files made inside a test's own folder, so that a writer that
// wrongly replaces them never touches the machine's real /dev entries.
#include <atomic>
#include <string>
#include <thread>

namespace lumbo::testing {

// A character device node with the numbers of /dev/null (1, 3) or /dev/full
// (1, 7) at `path`; false when the system does not let the test make one.
bool MakeNullDevice(const std::string& path);
bool MakeFullDevice(const std::string& path);

// True when `path` is still a character device (or a FIFO).
bool IsCharacterDevice(const std::string& path);
bool IsFifo(const std::string& path);

// A FIFO at `path`, open for reading from the start, with a thread that
// collects everything written into it. Take(), called once the writer is
// done, returns what arrived; a FIFO replaced by a regular file meanwhile
// gives nothing rather than a hang.
class FifoReader {
public:
    explicit FifoReader(const std::string& path);
    ~FifoReader();
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    bool Made() const { return made_; }
    std::string Take();

private:
    std::string path_;
    bool made_ = false;
    int fd_ = -1;
    std::atomic<bool> writerDone_{false};
    std::string received_;
    std::thread reader_;
};

// A FIFO at `path` fed by a thread with `byte` repeated, up to `limit` bytes:
// a stand-in for /dev/zero or a huge file that a faulty reader cannot make
// the test machine run out of memory with. Finish(), once the reader is
// done, tells whether the reader closed the pipe before taking everything.
class FifoFeeder {
public:
    FifoFeeder(const std::string& path, char byte, size_t limit);
    ~FifoFeeder();
    FifoFeeder(const FifoFeeder&) = delete;
    FifoFeeder& operator=(const FifoFeeder&) = delete;

    bool Made() const { return made_; }
    bool ReaderStoppedEarly();

private:
    std::string path_;
    bool made_ = false;
    bool stoppedEarly_ = false;
    std::atomic<bool> writerDone_{false};
    std::thread writer_;
};

}  // namespace lumbo::testing

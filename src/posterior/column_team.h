#pragma once
// A small team of threads that run one piece of work together, again and
// again: the calling thread is member 0, the others are workers started
// through StartWorkers (fewer when the system refuses some; the work is then
// shared among those that started). Run returns once every member has
// finished, so consecutive calls act as a barrier between the columns of a
// pass. Waiting members spin briefly, then sleep.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lumbo::posterior {

class ColumnTeam {
public:
    using Work = std::function<void(int32_t member, int32_t members)>;

    // Up to `members` threads, the calling thread included (at least 1).
    explicit ColumnTeam(int32_t members);
    ~ColumnTeam();
    ColumnTeam(const ColumnTeam&) = delete;
    ColumnTeam& operator=(const ColumnTeam&) = delete;

    int32_t Members() const { return members_; }

    // work(member, Members()) on every member; an exception thrown by any
    // member is rethrown here once all have finished.
    void Run(const Work& work);

private:
    void HelperLoop(int32_t member);
    void Finish(std::exception_ptr error);

    int32_t members_ = 1;
    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::atomic<uint64_t> generation_{0};
    std::atomic<int32_t> remaining_{0};
    std::atomic<bool> quit_{false};
    const Work* work_ = nullptr;
    std::exception_ptr error_;
};

}  // namespace lumbo::posterior

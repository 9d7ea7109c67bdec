/*
 * Keeps a fixed, lock-free table of partial-file paths that a signal handler can read. A
 * PartialFileEntry claims a free slot, copies the path in and then marks the slot held; its
 * destructor frees the slot. The handler unlinks every held path, restores the default action and
 * raises the signal again.
 */
#include "io/partial_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace lumbo {
namespace {

constexpr int kSlots = 64;
// kFilling marks a slot that is claimed but whose path is still being copied, so the handler,
// which only reads kHeld slots, never unlinks a half-written name.
enum SlotState : int { kFree = 0, kFilling = 1, kHeld = 2 };
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the table without locks");

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};
Slot slots[kSlots];

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Async-signal-safe: reads the table, unlinks, restores the default action
// and raises the signal again.
extern "C" void RemovePartialFilesAndEnd(int signal) {
    const int savedErrno = errno;
    for (Slot& slot : slots) {
        if (slot.state.load() == kHeld) ::unlink(slot.path);
    }
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    errno = savedErrno;
    ::raise(signal);
}

}  // namespace

PartialFileEntry::PartialFileEntry(const std::string& path) : slot_(-1) {
    // A path of PATH_MAX bytes or more would not fit with its terminator, so the entry holds no
    // slot and slot_ stays -1, which the destructor skips.
    if (path.size() >= PATH_MAX) return;
    for (int k = 0; k < kSlots; ++k) {
        int expected = kFree;
        if (!slots[k].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(slots[k].path, path.c_str(), path.size() + 1);
        slots[k].state.store(kHeld);
        slot_ = k;
        return;
    }
}

PartialFileEntry::~PartialFileEntry() {
    if (slot_ >= 0) slots[slot_].state.store(kFree);
}

void RemovePartialFilesOnSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int signal : kSignals) {
            struct sigaction current;
            if (::sigaction(signal, nullptr, &current) != 0) continue;
            const bool plain = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
            if (!plain) continue;
            struct sigaction action;
            std::memset(&action, 0, sizeof action);
            action.sa_handler = RemovePartialFilesAndEnd;
            sigemptyset(&action.sa_mask);
            // While the handler runs, each of the three signals blocks the other two, so two
            // handlers never interleave.
            for (int other : kSignals) sigaddset(&action.sa_mask, other);
            ::sigaction(signal, &action, nullptr);
        }
    });
}

int PartialFilesHeld() {
    int held = 0;
    for (const Slot& slot : slots) held += slot.state.load() == kHeld ? 1 : 0;
    return held;
}

}  // namespace lumbo

/*
 * Works out how many bytes this process may still take, and refuses larger requests with a
 * LumboError that names the limit that binds. Budget takes the smallest of physical memory, the
 * limit set by LimitMemoryGuard and the room an address-space rlimit leaves, and records which one
 * it took. When each of them gives 0, no figure is known and EnsureMemoryFor lets every request
 * through. One process-wide seam can fix the physical figure, which also turns off the
 * address-space check, and can hear every request.
 */
#include "core/memory_guard.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <utility>

#include "core/errors.h"

namespace lumbo {

namespace {

MemoryGuardSeam& Seam() {
    static MemoryGuardSeam seam;
    return seam;
}

// Zero means no limit is set; the value is atomic so that one thread can set it while others read
// it.
std::atomic<uint64_t> memoryLimit{0};

// Address space mapped when the budget was first asked for: the program,
// its libraries and what it has read so far.
uint64_t AddressSpaceAtStart() {
    // Measured on the first call and then reused; the first field of /proc/self/statm is the total
    // mapped size in pages.
    static const uint64_t bytes = [] {
        unsigned long long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize > 0 ? pageSize : 4096);
    }();
    return bytes;
}

// What an address-space limit leaves for grids and matrices: the limit less
// the program as mapped at start, and for every thread the engine may run an
// 8 MB stack and a 64 MB allocator arena, plus 128 MB of slack. Zero when
// there is no such limit.
uint64_t AddressSpaceRoom() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    // Example: a program mapped at 200 MB running 8 threads takes 200 + 128 + 8 × 72 = 904 MB, so
    // an 8192 MB limit leaves 7288 MB.
    const uint64_t taken = AddressSpaceAtStart() + (128u << 20) + static_cast<uint64_t>(threads) * (72u << 20);
    const uint64_t cap = static_cast<uint64_t>(limit.rlim_cur);
    // Returns 1 rather than 0 when nothing is left, because 0 would read as "no limit" and turn
    // the guard off.
    return cap > taken ? cap - taken : 1;
}

enum class Bound { Machine, Limit, AddressSpace };

uint64_t Budget(Bound& bound) {
    uint64_t bytes = PhysicalMemoryBytes();
    bound = Bound::Machine;
    const uint64_t limit = memoryLimit;
    if (limit != 0 && (bytes == 0 || limit < bytes)) {
        bytes = limit;
        bound = Bound::Limit;
    }
    if (Seam().physicalBytes == 0) {
        const uint64_t room = AddressSpaceRoom();
        if (room != 0 && (bytes == 0 || room < bytes)) {
            bytes = room;
            bound = Bound::AddressSpace;
        }
    }
    return bytes;
}

}  // namespace

uint64_t PhysicalMemoryBytes() {
    if (Seam().physicalBytes != 0) return Seam().physicalBytes;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

uint64_t MemoryBudgetBytes() {
    Bound bound;
    return Budget(bound);
}

void LimitMemoryGuard(uint64_t bytes) { memoryLimit = bytes; }

void EnsureMemoryFor(long double bytes, const std::string& what) { EnsureMemoryFor(bytes, what, std::string()); }

void EnsureMemoryFor(long double bytes, const std::string& what, const std::string& detail) {
    if (Seam().onRequest) Seam().onRequest(bytes, what);
    Bound bound;
    const uint64_t available = Budget(bound);
    if (available == 0) return;
    // Written as a negated <= so that a request of not-a-number bytes is refused too.
    if (!(bytes <= static_cast<long double>(available))) {
        // Megabytes here are decimal. Example: 3.5e9 bytes against a 2e9 limit reads "would need
        // about 3500 MB ... more than the 2000 MB allowed".
        const long double mb = std::floor(bytes / 1000000.0L);
        const char* which = bound == Bound::Machine ? " MB of this machine"
                            : bound == Bound::Limit ? " MB allowed"
                                                    : " MB that this process's address-space limit leaves";
        throw LumboError("Out of memory: " + what + " would need about " +
                         std::to_string(static_cast<unsigned long long>(mb)) + " MB" +
                         (detail.empty() ? std::string() : " (" + detail + ")") + ", more than the " +
                         std::to_string(available / 1000000) + which);
    }
}

ScopedMemoryGuardSeam::ScopedMemoryGuardSeam(MemoryGuardSeam seam) { Seam() = std::move(seam); }

ScopedMemoryGuardSeam::~ScopedMemoryGuardSeam() { Seam() = MemoryGuardSeam{}; }

}  // namespace lumbo

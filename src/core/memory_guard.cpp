#include "core/memory_guard.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <utility>

#include "core/errors.h"

namespace lumbo {

namespace {

MemoryGuardSeam& Seam() {
    static MemoryGuardSeam seam;
    return seam;
}

}  // namespace

uint64_t PhysicalMemoryBytes() {
    if (Seam().physicalBytes != 0) return Seam().physicalBytes;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

namespace {
std::atomic<uint64_t> memoryLimit{0};
}  // namespace

void LimitMemoryGuard(uint64_t bytes) { memoryLimit = bytes; }

void EnsureMemoryFor(long double bytes, const std::string& what) {
    if (Seam().onRequest) Seam().onRequest(bytes, what);
    uint64_t available = PhysicalMemoryBytes();
    const uint64_t limit = memoryLimit;
    const bool limited = limit != 0 && (available == 0 || limit < available);
    if (limited) available = limit;
    if (available == 0) return;
    if (!(bytes <= static_cast<long double>(available))) {
        const long double mb = std::floor(bytes / 1000000.0L);
        throw LumboError("Out of memory: " + what + " would need about " +
                         std::to_string(static_cast<unsigned long long>(mb)) + " MB, more than the " +
                         std::to_string(available / 1000000) + (limited ? " MB allowed" : " MB of this machine"));
    }
}

ScopedMemoryGuardSeam::ScopedMemoryGuardSeam(MemoryGuardSeam seam) { Seam() = std::move(seam); }

ScopedMemoryGuardSeam::~ScopedMemoryGuardSeam() { Seam() = MemoryGuardSeam{}; }

}  // namespace lumbo

#pragma once
// Refuses allocations that cannot fit the memory this process may take before
// they are tried: zero-filling more than the physical memory would bring the
// whole system to a halt instead of failing cleanly. The same figure is the
// budget that alignments running side by side share (core/job_memory.h).
#include <cstdint>
#include <functional>
#include <string>

namespace lumbo {

// Physical memory of this machine in bytes (0 when unknown).
uint64_t PhysicalMemoryBytes();

// The memory this process may take for its grids and matrices, in bytes (0
// when unknown): this machine's, or the limit set below when lower, or what
// an address-space limit (ulimit -v) leaves once the program itself and the
// stacks and allocator arenas of its threads are counted, when that is
// lower still.
uint64_t MemoryBudgetBytes();

// Throws LumboError naming what needs the memory when bytes exceed the
// budget above, saying which limit that is.
void EnsureMemoryFor(long double bytes, const std::string& what);
// The same, saying what the figure counts: "Out of memory: <what> would need
// about N MB (<detail>), more than ...".
void EnsureMemoryFor(long double bytes, const std::string& what, const std::string& detail);

// Sets a limit below this machine's memory for every later EnsureMemoryFor
// (0 lifts it): a harness that feeds arbitrary files to the engine keeps the
// grids and matrices they ask for small with the guard users get.
void LimitMemoryGuard(uint64_t bytes);

// Test seam: the memory the guard believes this machine has (0: what the
// system says; no address-space limit is applied while set), and a listener
// that hears every request before it is judged.
struct MemoryGuardSeam {
    uint64_t physicalBytes = 0;
    std::function<void(long double bytes, const std::string& what)> onRequest;
};
// Installs a seam until the returned value is destroyed; seams do not nest.
class ScopedMemoryGuardSeam {
public:
    explicit ScopedMemoryGuardSeam(MemoryGuardSeam seam);
    ~ScopedMemoryGuardSeam();
    ScopedMemoryGuardSeam(const ScopedMemoryGuardSeam&) = delete;
    ScopedMemoryGuardSeam& operator=(const ScopedMemoryGuardSeam&) = delete;
};

}  // namespace lumbo

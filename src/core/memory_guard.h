#pragma once
// Refuses allocations that cannot fit this machine's memory before they are
// tried: zero-filling more than the physical memory would bring the whole
// system to a halt instead of failing cleanly.
#include <cstdint>
#include <functional>
#include <string>

namespace lumbo {

// Physical memory of this machine in bytes (0 when unknown).
uint64_t PhysicalMemoryBytes();

// Throws LumboError naming what needs the memory when bytes exceed it (or
// the lower limit set below).
void EnsureMemoryFor(long double bytes, const std::string& what);

// Sets a limit below this machine's memory for every later EnsureMemoryFor
// (0 lifts it): a harness that feeds arbitrary files to the engine keeps the
// grids and matrices they ask for small with the guard users get.
void LimitMemoryGuard(uint64_t bytes);

// Test seam: the memory the guard believes this machine has (0: what the
// system says), and a listener that hears every request before it is judged.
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

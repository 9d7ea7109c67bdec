#pragma once
// Refuses allocations that cannot fit this machine's memory before they are
// tried: zero-filling more than the physical memory would bring the whole
// system to a halt instead of failing cleanly.
#include <cstdint>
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

}  // namespace lumbo

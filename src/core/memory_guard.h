#pragma once
// Refuses allocations that cannot fit this machine's memory before they are
// tried: zero-filling more than the physical memory would bring the whole
// system to a halt instead of failing cleanly.
#include <cstdint>
#include <string>

namespace lumbo {

// Physical memory of this machine in bytes (0 when unknown).
uint64_t PhysicalMemoryBytes();

// Throws LumboError naming what needs the memory when bytes exceed it.
void EnsureMemoryFor(long double bytes, const std::string& what);

}  // namespace lumbo

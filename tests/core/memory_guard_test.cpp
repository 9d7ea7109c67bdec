// The memory guard: allocations beyond the machine's memory, or beyond a
// lower limit a harness sets, are refused before they are tried.
#include "core/memory_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"

namespace {

TEST(MemoryGuard, ALowerLimitRefusesWhatTheMachineWouldAllow) {
    EXPECT_NO_THROW(lumbo::EnsureMemoryFor(8e6L, "a small grid"));
    lumbo::LimitMemoryGuard(4u << 20);
    try {
        lumbo::EnsureMemoryFor(8e6L, "a small grid");
        ADD_FAILURE() << "allowed";
    } catch (const lumbo::LumboError& e) {
        EXPECT_EQ(std::string(e.what()), "Out of memory: a small grid would need about 8 MB, more than the 4 MB allowed");
    }
    lumbo::LimitMemoryGuard(0);
    EXPECT_NO_THROW(lumbo::EnsureMemoryFor(8e6L, "a small grid"));
    EXPECT_THROW(lumbo::EnsureMemoryFor(1e30L, "a huge grid"), lumbo::LumboError);
}

}  // namespace

/*
 * Takes a zero-filled block either from calloc or, from 4 MiB on, as a private anonymous mapping,
 * and remembers which of the two it used so that Release hands the block back the same way; moves
 * swap the block between owners so that exactly one of them frees it.
 */
#include "core/zero_pages.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace lumbo {

namespace {

// Blocks from this size on are mapped directly.
constexpr size_t kMappedBytes = size_t(4) << 20;

}  // namespace

ZeroPages::ZeroPages(size_t bytes) : bytes_(bytes) {
    if (bytes == 0) return;
    // Anonymous mappings arrive as zero pages, so large blocks need no clearing.
    if (bytes >= kMappedBytes) {
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) throw std::bad_alloc();
        data_ = block;
        mapped_ = true;
    } else {
        data_ = std::calloc(bytes, 1);
        if (!data_) throw std::bad_alloc();
    }
}

ZeroPages::~ZeroPages() { Release(); }

// The members start from their empty defaults, so the assignment's Release frees nothing and the
// other object is left empty by the swap.
ZeroPages::ZeroPages(ZeroPages&& other) noexcept { *this = std::move(other); }

ZeroPages& ZeroPages::operator=(ZeroPages&& other) noexcept {
    if (this == &other) return *this;
    Release();
    std::swap(data_, other.data_);
    std::swap(bytes_, other.bytes_);
    std::swap(mapped_, other.mapped_);
    return *this;
}

void ZeroPages::Release() {
    if (data_) {
        if (mapped_) munmap(data_, bytes_);
        else std::free(data_);
    }
    data_ = nullptr;
    bytes_ = 0;
    mapped_ = false;
}

}  // namespace lumbo

#pragma once
// A block of memory that reads as zeros, taken from the system as fresh
// pages when it is large: nobody pays for zeroing it up front, and its pages
// are faulted in where they are first written.
#include <cstddef>

namespace lumbo {

class ZeroPages {
public:
    ZeroPages() = default;
    // Throws std::bad_alloc when the block cannot be had.
    explicit ZeroPages(size_t bytes);
    ~ZeroPages();
    ZeroPages(ZeroPages&& other) noexcept;
    ZeroPages& operator=(ZeroPages&& other) noexcept;
    ZeroPages(const ZeroPages&) = delete;
    ZeroPages& operator=(const ZeroPages&) = delete;

    void* Data() { return data_; }
    const void* Data() const { return data_; }
    size_t Bytes() const { return bytes_; }

private:
    void Release();

    void* data_ = nullptr;
    size_t bytes_ = 0;
    bool mapped_ = false;
};

}  // namespace lumbo

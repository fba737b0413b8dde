// Anonymous mappings for large texts.
#include "tables/page_buffer.h"

#include <new>
#include <utility>

#include <sys/mman.h>

namespace moskelt::tables {
namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14; older kernels refuse it and fault page by page
#endif

} // namespace

PageBuffer::PageBuffer(std::size_t size) : size_(size)
{
    if (size == 0)
        return;
    void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        throw std::bad_alloc();
    // Both are only advice: where the system refuses, the pages come one by one as they are written.
    ::madvise(data, size, MADV_HUGEPAGE);
    ::madvise(data, size, MADV_POPULATE_WRITE);
    data_ = static_cast<char*>(data);
}

PageBuffer::~PageBuffer()
{
    if (data_ != nullptr)
        ::munmap(data_, size_);
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

} // namespace moskelt::tables

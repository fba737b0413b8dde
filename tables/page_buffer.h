// Memory for a large text that is written once, on several threads: mapped
// fresh and faulted in at once (in huge pages where the system gives them),
// since page by page the faults cost more than writing the text.
#pragma once

#include <cstddef>
#include <string_view>

namespace moskelt::tables {

class PageBuffer {
public:
    explicit PageBuffer(std::size_t size);
    ~PageBuffer();
    PageBuffer(PageBuffer&& other) noexcept;
    PageBuffer& operator=(PageBuffer&&) = delete;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    char* Data() noexcept { return data_; }
    std::string_view View() const noexcept { return {data_, size_}; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace moskelt::tables

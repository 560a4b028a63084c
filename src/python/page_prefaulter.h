// Makes the pages of a freshly allocated block writable ahead of the code
// that fills it, on a thread of its own: the first write to each page of a
// large array costs a page fault and the zeroing of the page, which the
// filling thread then no longer pays. Content is never changed, so the two
// threads need no agreement about where each one is.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

namespace zevlon::python {

class PagePrefaulter {
public:
    // Starts on [data, data + bytes). When no thread can start, or the system
    // cannot populate pages, the filling thread takes its own page faults:
    // slower, never wrong.
    PagePrefaulter(void* data, std::size_t bytes);
    ~PagePrefaulter();  // stops at the next piece and waits for the thread

    PagePrefaulter(const PagePrefaulter&) = delete;
    PagePrefaulter& operator=(const PagePrefaulter&) = delete;

private:
    void Populate(std::byte* begin, std::byte* end);

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace zevlon::python

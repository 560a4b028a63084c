#include "python/page_prefaulter.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace zevlon::python {
namespace {

// A transparent huge page: NumPy asks for them on large arrays, and one
// populated whole is one fault instead of 512.
constexpr std::size_t kPiece = std::size_t{2} << 20;

}  // namespace

PagePrefaulter::PagePrefaulter(void* data, std::size_t bytes) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    // Whole pages inside the block only: the partly used first and last
    // pages are the filling thread's to fault.
    const std::uintptr_t begin = (first + page - 1) / page * page;
    const std::uintptr_t end = (first + bytes) / page * page;
    if (begin >= end) return;
    try {
        thread_ = std::thread(&PagePrefaulter::Populate, this, reinterpret_cast<std::byte*>(begin),
                              reinterpret_cast<std::byte*>(end));
    } catch (const std::system_error&) {
        // No thread to be had.
    }
}

PagePrefaulter::~PagePrefaulter() {
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

void PagePrefaulter::Populate(std::byte* begin, std::byte* end) {
    std::byte* piece = begin;
    while (piece < end && !stop_.load(std::memory_order_relaxed)) {
        // Pieces end on the huge pages' boundaries.
        const std::uintptr_t boundary = (reinterpret_cast<std::uintptr_t>(piece) / kPiece + 1) * kPiece;
        std::byte* next = std::min(end, reinterpret_cast<std::byte*>(boundary));
        // An old kernel (EINVAL) or no memory left (ENOMEM): the writes fault
        // as they would have.
        if (madvise(piece, static_cast<std::size_t>(next - piece), MADV_POPULATE_WRITE) != 0) return;
        piece = next;
    }
}

}  // namespace zevlon::python

/*
 * Keeps points in a power-of-two array in which list index i sits at head_ + i, wrapped by a mask.
 * Growth copies them in list order to the start of a larger array, so references and spans taken
 * earlier no longer hold.
 */
#include "chart/point_ring.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace zevlon {

namespace {
constexpr std::size_t kFirstCapacity = 1024;
}

PointRing::PointRing(std::size_t maxCapacity) : maxCapacity_(maxCapacity) {
    // Doubling from 1024 meets a power-of-two bound exactly, so capacity_ never passes it.
    if (!std::has_single_bit(maxCapacity) || maxCapacity < kFirstCapacity)
        throw std::invalid_argument("A chart store's capacity must be a power of two of at least 1024 points");
}

PointRing::PointRing(PointRing&& other) noexcept
    : maxCapacity_(other.maxCapacity_),
      capacity_(other.capacity_),
      head_(other.head_),
      size_(other.size_),
      slots_(std::move(other.slots_)) {
    // The move left slots_ null, so a capacity of 0 makes the next push allocate.
    other.capacity_ = other.head_ = other.size_ = 0;
}

PointRing& PointRing::operator=(PointRing&& other) noexcept {
    maxCapacity_ = other.maxCapacity_;
    capacity_ = other.capacity_;
    head_ = other.head_;
    size_ = other.size_;
    slots_ = std::move(other.slots_);
    other.capacity_ = other.head_ = other.size_ = 0;
    return *this;
}

void PointRing::GrowForOneMore() {
    if (size_ == maxCapacity_) throw std::logic_error("The chart store is full");
    GrowTo(capacity_ == 0 ? kFirstCapacity : capacity_ * 2);
}

void PointRing::Reserve(std::size_t capacity) {
    if (capacity > capacity_) GrowTo(std::min(std::bit_ceil(std::max(capacity, kFirstCapacity)), maxCapacity_));
}

void PointRing::GrowTo(std::size_t grown) {
    // Left uninitialised: every slot is written before it is read, and pages
    // never touched cost no memory.
    auto slots = std::make_unique_for_overwrite<ChartPoint[]>(grown);
    // Both pieces view the old array, so they are copied before slots_ is replaced.
    const std::span<const ChartPoint> first = FirstPiece(), second = SecondPiece();
    std::copy(first.begin(), first.end(), slots.get());
    std::copy(second.begin(), second.end(), slots.get() + first.size());
    slots_ = std::move(slots);
    capacity_ = grown;
    head_ = 0;
}

void PointRing::Insert(std::size_t i, ChartPoint p) {
    if (i >= size_) return PushBack(p);
    if (i < size_ - i) {
        // Doubles the first point, then closes up towards the gap: inserting p at 2 in a b c d e
        // gives a a b c d e, a b b c d e, a b p c d e.
        PushFront((*this)[0]);
        for (std::size_t k = 1; k < i; ++k) (*this)[k] = (*this)[k + 1];
    } else {
        PushBack((*this)[size_ - 1]);
        for (std::size_t k = size_ - 2; k > i; --k) (*this)[k] = (*this)[k - 1];
    }
    (*this)[i] = p;
}

void PointRing::Erase(std::size_t from, std::size_t to) {
    const std::size_t gap = to - from;
    if (gap == 0) return;
    if (from < size_ - to) {
        // Runs downwards so that no point is overwritten before it has moved.
        for (std::size_t k = from; k-- > 0;) (*this)[k + gap] = (*this)[k];
        head_ = (head_ + gap) & (capacity_ - 1);
    } else {
        for (std::size_t k = to; k < size_; ++k) (*this)[k - gap] = (*this)[k];
    }
    size_ -= gap;
}

std::span<const ChartPoint> PointRing::FirstPiece() const {
    if (size_ == 0) return {};
    // Stops at the array's end: with capacity 1024, head_ 1000 and 100 points, this piece holds 24
    // and the second 76.
    return {slots_.get() + head_, std::min(size_, capacity_ - head_)};
}

std::span<const ChartPoint> PointRing::SecondPiece() const {
    const std::size_t first = FirstPiece().size();
    return {slots_.get(), size_ - first};
}

}  // namespace zevlon

// The stored points of one series in list order, in a ring so that a point
// goes to either end in O(1): decreasing times arrive at the front, every
// other series at the back. Grows by doubling up to a fixed bound and never
// shrinks, so a full ring adds and removes points without allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace zevlon {

struct ChartPoint {
    double x;
    double y;
    std::uint32_t rgb;  // 0xRRGGBB, the colour of the segment ending here
};

class PointRing {
public:
    explicit PointRing(std::size_t maxCapacity);
    // A ring handed on leaves an empty one behind, still usable.
    PointRing(PointRing&& other) noexcept;
    PointRing& operator=(PointRing&& other) noexcept;

    std::size_t Size() const { return size_; }
    std::size_t Capacity() const { return capacity_; }
    std::size_t MaxCapacity() const { return maxCapacity_; }
    bool Full() const { return size_ == maxCapacity_; }

    ChartPoint& operator[](std::size_t i) { return slots_[Slot(i)]; }
    const ChartPoint& operator[](std::size_t i) const { return slots_[Slot(i)]; }
    // The point `offset` places in from the back or from the front.
    ChartPoint& FromBack(std::size_t offset) { return (*this)[size_ - 1 - offset]; }
    ChartPoint& FromFront(std::size_t offset) { return (*this)[offset]; }

    // Inline because a store pushes a point for every few it is given.
    void PushBack(ChartPoint p) {
        if (size_ == capacity_) GrowForOneMore();
        ++size_;
        FromBack(0) = p;
    }
    void PushFront(ChartPoint p) {
        if (size_ == capacity_) GrowForOneMore();
        head_ = (head_ - 1) & (capacity_ - 1);
        ++size_;
        FromFront(0) = p;
    }
    // Grows to `capacity` points (a power of two up to the bound) if smaller.
    void Reserve(std::size_t capacity);
    void PopBack(std::size_t count) { size_ -= count; }
    void PopFront(std::size_t count) {
        head_ = (head_ + count) & (capacity_ - 1);
        size_ -= count;
    }
    // Makes `p` the point at index `i`, moving the shorter side.
    void Insert(std::size_t i, ChartPoint p);
    // Removes the points [from, to), moving the shorter side.
    void Erase(std::size_t from, std::size_t to);
    void Clear() { head_ = size_ = 0; }

    // The points in list order as at most two contiguous pieces.
    std::span<const ChartPoint> FirstPiece() const;
    std::span<const ChartPoint> SecondPiece() const;

private:
    std::size_t Slot(std::size_t i) const { return (head_ + i) & (capacity_ - 1); }
    void GrowForOneMore();
    void GrowTo(std::size_t capacity);

    std::size_t maxCapacity_;
    std::size_t capacity_ = 0;  // a power of two, or 0 before the first point
    std::size_t head_ = 0;
    std::size_t size_ = 0;
    std::unique_ptr<ChartPoint[]> slots_;
};

}  // namespace zevlon

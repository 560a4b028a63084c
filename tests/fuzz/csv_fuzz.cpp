// Any points, handed over in any batches: the CSV has the header and one line
// a point, each number reading back to the same double; formatted on threads
// of its own the writer writes the same bytes; into a buffer too small, it
// fails with its message instead of losing points silently.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/checked_output.h"
#include "numeric/math_errors.h"
#include "simulation/point_csv_sink.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// A stream written as the batch tool writes its files.
class StreamText : public zevlon::TextOutput {
public:
    explicit StreamText(std::FILE* out) : out_(out) {}
    void Write(std::string_view text) override { zevlon::cli::WriteText(out_, text, "the test buffer"); }
    void Flush() override { zevlon::cli::FlushText(out_, "the test buffer"); }

private:
    std::FILE* out_;
};

// Writes the points in batches of the given sizes, with the given formatters
// (0: the calling thread formats everything); returns false on the writer's
// failure.
bool Write(std::FILE* out, const std::vector<zevlon::TrajectoryPoint>& points, const std::vector<std::size_t>& batches,
           std::size_t chunkPoints, int formatters = 0) {
    try {
        StreamText text(out);
        const auto sink =
            std::make_unique<zevlon::PointCsvSink>(text, formatters, zevlon::PointCsvColumns{}, chunkPoints);
        std::size_t done = 0;
        for (std::size_t i = 0; done < points.size(); ++i) {
            const std::size_t count =
                std::min(points.size() - done, batches.empty() ? points.size() : batches[i % batches.size()]);
            sink->OnPoints({points.data() + done, count});
            done += count;
        }
        sink->Finish();
        return true;
    } catch (const zevlon::Error& error) {
        Check(std::strncmp(error.what(), "Cannot write the test buffer: ", 30) == 0, "the failure names the output");
        return false;
    }
}

void CheckReadsBack(const std::string& csv, const std::vector<zevlon::TrajectoryPoint>& points) {
    Check(csv.rfind("t,z,v\n", 0) == 0, "the header comes first");
    const char* cursor = csv.data() + 6;
    const char* const end = csv.data() + csv.size();
    for (const zevlon::TrajectoryPoint& point : points) {
        for (const double expected : {point.T, point.Z, point.V}) {
            double value = 0;
            const auto result = std::from_chars(cursor, end, value);
            Check(result.ec == std::errc() && SameDouble(value, expected), "a number reads back");
            cursor = result.ptr;
            Check(cursor < end && (*cursor == ',' || *cursor == '\n'), "numbers are separated");
            ++cursor;
        }
        Check(cursor[-1] == '\n', "a line a point");
    }
    Check(cursor == end, "nothing after the last point");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // First byte: how many batch sizes follow (bits 0-2), the writer's chunk
    // size (bits 3-5: 8 to 1024 points, so that a few points turn its ring
    // many times over) and its formatters (bits 6-7); then the sizes; then
    // the points.
    std::vector<std::size_t> batches(data[0] % 8);
    const std::size_t chunkPoints = std::size_t{8} << ((data[0] >> 3) & 7);
    std::size_t offset = 1;
    for (std::size_t& batch : batches) {
        if (offset >= size) return 0;
        batch = 1 + data[offset++] % 64;
    }
    std::vector<zevlon::TrajectoryPoint> points((size - offset) / sizeof(zevlon::TrajectoryPoint));
    if (!points.empty()) std::memcpy(points.data(), data + offset, points.size() * sizeof(zevlon::TrajectoryPoint));
    // Now and then, repeat the points so that the writer's chunks fill many
    // times over.
    const std::size_t copies = (data[size - 1] & 0x0F) == 0 ? 1 + 1000 / (points.size() + 1) : 1;
    for (std::size_t i = 1, n = points.size(); i < copies; ++i)
        points.insert(points.end(), points.begin(), points.begin() + n);

    char* buffer = nullptr;
    std::size_t length = 0;
    std::FILE* memory = open_memstream(&buffer, &length);
    Check(Write(memory, points, batches, chunkPoints), "an unbounded buffer takes every point");
    std::fclose(memory);
    const std::string csv(buffer, length);
    std::free(buffer);
    CheckReadsBack(csv, points);

    // Formatted side by side, the same bytes.
    const int formatters = 1 + (data[0] >> 6);
    memory = open_memstream(&buffer, &length);
    Check(Write(memory, points, batches, chunkPoints, formatters), "the parallel writer takes every point");
    std::fclose(memory);
    Check(std::string(buffer, length) == csv, "the parallel writer writes the same bytes");
    std::free(buffer);

    // A buffer too small by a byte fails, one of the exact size does not,
    // with the formatters or without (the last byte chooses).
    const int writer = (data[size - 1] & 0x10) ? formatters : 0;
    for (const std::size_t capacity : {csv.size() - 1, csv.size() + 1}) {
        std::vector<char> fixed(capacity + 1);
        std::FILE* bounded = fmemopen(fixed.data(), capacity, "w");
        std::setvbuf(bounded, nullptr, _IONBF, 0);
        const bool written = Write(bounded, points, batches, chunkPoints, writer);
        std::fclose(bounded);
        Check(written == (capacity > csv.size()), "a write fails exactly when it does not fit");
    }
    return 0;
}

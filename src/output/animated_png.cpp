/*
 * Joins still PNG files into one animated PNG held in memory, without decompressing any pixels.
 * AnimatedPng takes the stills in order, has ChunksOf split each into views of its chunks, and
 * writes the output through AppendChunk, which frames the bytes and computes the CRC. The first
 * still supplies the header that later ones must match byte for byte. A sequence counter runs
 * through the whole output, so frames have to be written in order. Any failure throws
 * AnimatedPngError and the partly built string is lost.
 */
#include "output/animated_png.h"

#include <array>

namespace zevlon::output {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

// Entry n is the CRC register after byte n alone has gone through eight shifts, lowest bit first.
// For n = 0x80 seven shifts leave 1 and the eighth gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// The caller makes sure that four bytes exist at `at`. The cast to unsigned char keeps a byte of
// 0x80 or more from sign-extending over the higher bits.
std::uint32_t ReadBigEndian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void AppendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
}

void AppendBigEndian16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
}

// Length, type, data, then the CRC of the type and the data.
void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // An offset, not a pointer, because the appends below may reallocate the string. It lies past
    // the length field, which the CRC leaves out.
    const std::size_t typeAt = out.size();
    out.append(type);
    out.append(data);
    AppendBigEndian(out, PngCrc(std::string_view(out).substr(typeAt)));
}

// Views into the still's own bytes, valid only while that string lives unchanged.
struct Chunk {
    std::string_view type;
    std::string_view data;
};

std::vector<Chunk> ChunksOf(std::string_view png, std::size_t frame) {
    const auto fail = [frame](const char* what) {
        return AnimatedPngError("frame " + std::to_string(frame) + ": " + what);
    };
    if (png.substr(0, kSignature.size()) != kSignature) throw fail("not a PNG file");
    std::vector<Chunk> chunks;
    std::size_t at = kSignature.size();
    while (at < png.size()) {
        // Twelve bytes are the least a chunk takes: length, type and CRC of four each, with empty
        // data.
        if (png.size() - at < 12) throw fail("a chunk cut short");
        const std::uint32_t length = ReadBigEndian(png, at);
        // Subtracting on the right, after the check above, cannot wrap, whereas adding 12 to a
        // huge length could.
        if (length > png.size() - at - 12) throw fail("a chunk cut short");
        chunks.push_back({png.substr(at + 4, 4), png.substr(at + 8, length)});
        at += 12 + std::size_t{length};
        if (chunks.back().type == "IEND") break;
    }
    // The 13 bytes required here are what make the read of byte 12 below and FrameControl's first
    // eight bytes valid.
    if (chunks.empty() || chunks.front().type != "IHDR" || chunks.front().data.size() != 13)
        throw fail("no image header");
    if (chunks.front().data[12] != 0) throw fail("interlaced");
    return chunks;
}

// The frame control chunk's data: the whole canvas, shown for the delay,
// replaced by the next (no disposal, no blending).
std::string FrameControl(std::uint32_t sequence, std::string_view header, std::uint16_t numerator,
                         std::uint16_t denominator) {
    std::string data;
    AppendBigEndian(data, sequence);
    data.append(header.substr(0, 8));  // width, height
    AppendBigEndian(data, 0);          // x offset
    AppendBigEndian(data, 0);          // y offset
    AppendBigEndian16(data, numerator);
    AppendBigEndian16(data, denominator);
    data.push_back(0);  // APNG_DISPOSE_OP_NONE
    data.push_back(0);  // APNG_BLEND_OP_SOURCE
    return data;
}

}  // namespace

std::uint32_t PngCrc(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string AnimatedPng(const std::vector<std::string>& stills, std::uint16_t delayNumerator,
                        std::uint16_t delayDenominator, std::uint32_t loops) {
    if (stills.empty()) throw AnimatedPngError("no frames");
    std::string out(kSignature);
    // Points into the first still, not into `chunks`, so it outlasts each pass of the loop.
    std::string_view header;
    // Shared by fcTL and fdAT chunks: with two IDAT chunks per still, frame 0 uses 0, frame 1 uses
    // 1 for its control and 2 and 3 for its data, and frame 2 starts at 4.
    std::uint32_t sequence = 0;
    for (std::size_t frame = 0; frame < stills.size(); ++frame) {
        const std::vector<Chunk> chunks = ChunksOf(stills[frame], frame);
        const std::string_view frameHeader = chunks.front().data;
        if (frame == 0) {
            header = frameHeader;
            AppendChunk(out, "IHDR", header);
            std::string control;
            AppendBigEndian(control, static_cast<std::uint32_t>(stills.size()));
            AppendBigEndian(control, loops);
            AppendChunk(out, "acTL", control);
            // The palette, the one other chunk a reader cannot do without, stays.
            for (const Chunk& chunk : chunks)
                if (chunk.type != "IHDR" && chunk.type != "IDAT" && chunk.type != "IEND" && chunk.type[0] >= 'A' &&
                    chunk.type[0] <= 'Z')
                    AppendChunk(out, chunk.type, chunk.data);
        } else if (frameHeader != header) {
            // The comparison covers the whole header, so another bit depth or colour type is
            // refused too.
            throw AnimatedPngError("frame " + std::to_string(frame) + ": another size or format than the first");
        }
        AppendChunk(out, "fcTL", FrameControl(sequence++, header, delayNumerator, delayDenominator));
        bool anyData = false;
        for (const Chunk& chunk : chunks) {
            if (chunk.type != "IDAT") continue;
            anyData = true;
            if (frame == 0) {
                AppendChunk(out, "IDAT", chunk.data);
            } else {
                std::string data;
                // The number precedes the compressed bytes inside the chunk's data, so the length
                // and CRC cover it.
                AppendBigEndian(data, sequence++);
                data.append(chunk.data);
                AppendChunk(out, "fdAT", data);
            }
        }
        if (!anyData) throw AnimatedPngError("frame " + std::to_string(frame) + ": no image data");
    }
    AppendChunk(out, "IEND", {});
    return out;
}

}  // namespace zevlon::output

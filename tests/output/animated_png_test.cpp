/*
 * Builds tiny grey PNG stills, joins them with AnimatedPng and takes the result apart chunk by
 * chunk. GreyStill writes a still through Chunk and BigEndian, and Chunks reads a file back with
 * ReadBigEndian, checking CRCs on the way. The first test compares the animation's chunks with
 * those of its stills; the second expects AnimatedPngError for each set of unsuitable input.
 */
#include "output/animated_png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace zevlon::output {
namespace {

// zlib's own CRC and compression: an oracle apart from the assembler's.
std::uint32_t ZlibCrc(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string BigEndian(std::uint32_t value) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
    return out;
}

std::uint32_t ReadBigEndian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Without the unsigned cast, a byte of 0x80 or more could sign-extend and overwrite the higher
    // bytes.
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::string Chunk(const std::string& type, const std::string& data) {
    // The CRC covers type and data but not the length.
    return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data + BigEndian(ZlibCrc(type + data));
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// A grey still `width` pixels wide and one high, its image data split in two
// chunks as an encoder may split it.
std::string GreyStill(std::uint32_t width, unsigned char shade) {
    std::string raw(1 + width, static_cast<char>(shade));
    raw[0] = 0;  // no filter
    std::string packed(compressBound(raw.size()), '\0');
    // In and out: the buffer's capacity going in, the compressed size coming back, to which the
    // string is then cut.
    uLongf size = packed.size();
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    packed.resize(size);
    // The length 5 is explicit because the literal holds zero bytes, at the first of which a plain
    // C string would end. Depth 8 and colour type 0 give one grey byte per pixel.
    const std::string header = BigEndian(width) + BigEndian(1) + std::string("\x08\x00\x00\x00\x00", 5);
    return kSignature + Chunk("IHDR", header) + Chunk("IDAT", packed.substr(0, 3)) + Chunk("IDAT", packed.substr(3)) +
           Chunk("IEND", "");
}

struct ReadChunk {
    std::string type, data;
};

// Every chunk of `png`, each CRC checked by zlib's.
std::vector<ReadChunk> Chunks(const std::string& png) {
    EXPECT_EQ(png.substr(0, 8), kSignature);
    std::vector<ReadChunk> chunks;
    for (std::size_t at = 8; at < png.size();) {
        const std::uint32_t length = ReadBigEndian(png, at);
        chunks.push_back({png.substr(at + 4, 4), png.substr(at + 8, length)});
        EXPECT_EQ(ReadBigEndian(png, at + 8 + length), ZlibCrc(png.substr(at + 4, 4 + length))) << chunks.back().type;
        // Length, type and CRC take 4 bytes each, hence 12 besides the data.
        at += 12 + length;
    }
    return chunks;
}

TEST(AnimatedPng, FramesInOrderWithSequenceNumbersAndCrcs) {
    const std::vector<std::string> stills{GreyStill(3, 10), GreyStill(3, 120), GreyStill(3, 250)};
    const std::vector<ReadChunk> chunks = Chunks(AnimatedPng(stills, 1, 20));
    std::string types;
    for (const ReadChunk& c : chunks) types += c.type + ' ';
    EXPECT_EQ(types, "IHDR acTL fcTL IDAT IDAT fcTL fdAT fdAT fcTL fdAT fdAT IEND ");
    EXPECT_EQ(chunks[0].data, Chunks(stills[0])[0].data);
    EXPECT_EQ(chunks[1].data, BigEndian(3) + BigEndian(0));  // three frames, for ever
    // Sequence numbers run over fcTL and fdAT alike, from 0.
    std::uint32_t sequence = 0;
    std::size_t frame = 0;
    for (std::size_t i = 2; i < chunks.size() - 1; ++i) {
        const ReadChunk& c = chunks[i];
        // IDAT has no sequence number, so it must not advance the count.
        if (c.type == "IDAT") continue;
        EXPECT_EQ(ReadBigEndian(c.data, 0), sequence++) << i;
        if (c.type == "fcTL") {
            ASSERT_EQ(c.data.size(), 26u);
            EXPECT_EQ(c.data.substr(4, 8), BigEndian(3) + BigEndian(1));          // the whole canvas
            EXPECT_EQ(c.data.substr(20, 4), std::string("\x00\x01\x00\x14", 4));  // 1/20 s
            ++frame;
        } else {
            // A frame's data is its still's, chunk for chunk.
            const std::vector<ReadChunk> still = Chunks(stills[frame - 1]);
            // A still's chunks are IHDR, IDAT, IDAT, IEND, so the fdAT right after an fcTL matches
            // index 1 and the next one index 2.
            const std::size_t part = (chunks[i - 1].type == "fcTL") ? 1 : 2;
            // The first 4 bytes of fdAT are its sequence number; the image data follows.
            EXPECT_EQ(c.data.substr(4), still[part].data);
        }
    }
    EXPECT_EQ(frame, 3u);
}

TEST(AnimatedPng, RefusesStillsItCannotTake) {
    const std::string good = GreyStill(3, 10);
    std::string interlaced = GreyStill(3, 10);
    // Signature 8, length and type 8, then 12 into the header: its last byte, the interlace
    // method.
    interlaced[8 + 8 + 12] = 1;
    // Cutting 20 bytes removes the 12-byte IEND and the last 8 bytes of the second IDAT.
    for (const std::vector<std::string>& stills : std::vector<std::vector<std::string>>{
             {},
             {good, GreyStill(4, 10)},
             {good, "GIF89a"},
             {good.substr(0, good.size() - 20)},
             {interlaced},
             {kSignature + Chunk("IHDR", std::string(13, '\0')) + Chunk("IEND", "")},
         }) {
        EXPECT_THROW(AnimatedPng(stills, 1, 10), AnimatedPngError);
    }
}

}  // namespace
}  // namespace zevlon::output

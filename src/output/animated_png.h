// An animated PNG made of still PNG files of one size: the first still's
// header, an animation control chunk, then each still's image data under a
// frame control chunk of its own, the first as ordinary image data (what a
// reader that knows no animation shows) and the others as frame data. Every
// chunk gets its CRC-32; a still is taken as its encoder wrote it, so the
// pixels are compressed once.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zevlon::output {

// A still that is not a PNG this assembler can take (no signature, a chunk
// cut short, no header or image data, another size, interlaced).
class AnimatedPngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every frame shown for delayNumerator/delayDenominator seconds, the
// animation played `loops` times (0: for ever). Throws AnimatedPngError.
std::string AnimatedPng(const std::vector<std::string>& stills, std::uint16_t delayNumerator,
                        std::uint16_t delayDenominator, std::uint32_t loops = 0);

// The CRC-32 of PNG chunks (ISO 3309, the polynomial 0xEDB88320 reflected).
std::uint32_t PngCrc(std::string_view bytes);

}  // namespace zevlon::output

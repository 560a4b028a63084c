// Messages quote what the user passed; written to a terminal as they are, an
// argument could carry escape sequences that retitle, recolour or rewrite it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zevlon::cli {

// What a piece of text is to a terminal: a character shown as it is, a
// control character (C0, DEL, C1, the bidirectional embeddings, overrides
// and isolates), or a byte that is not part of valid UTF-8.
enum class TextPiece { Shown, Control, Invalid };

// Calls `take` for each character of `text` (its bytes, what it is, and its
// code point, the byte itself for an invalid one), in order.
void SplitText(std::string_view text,
               const std::function<void(std::string_view bytes, TextPiece piece, std::uint32_t code)>& take);

// `text` with every control character (C0, DEL, C1, the bidirectional
// embeddings, overrides and isolates) and every byte that is not part of valid
// UTF-8 written as \xNN; all other text, letters of any script included, is
// unchanged.
std::string EscapeControls(std::string_view text);

}  // namespace zevlon::cli

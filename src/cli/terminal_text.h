// Messages quote what the user passed; written to a terminal as they are, an
// argument could carry escape sequences that retitle, recolour or rewrite it.
#pragma once

#include <string>
#include <string_view>

namespace zevlon::cli {

// `text` with every control character (C0, DEL, C1, the bidirectional
// embeddings, overrides and isolates) and every byte that is not part of valid
// UTF-8 written as \xNN; all other text, letters of any script included, is
// unchanged.
std::string EscapeControls(std::string_view text);

}  // namespace zevlon::cli

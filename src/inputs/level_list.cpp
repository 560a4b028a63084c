#include "inputs/level_list.h"

#include "numeric/number_text.h"

namespace zevlon {

std::vector<double> ReadLevelList(std::string_view text, std::string_view separator) {
    std::vector<double> levels;
    while (true) {
        const std::size_t end = text.find(';');
        std::string_view entry = text.substr(0, end);
        // The spaces around an entry are the list's, not the number's: the
        // message of an unreadable one quotes it without them.
        const std::size_t first = entry.find_first_not_of(' ');
        if (first != std::string_view::npos) {
            entry = entry.substr(first, entry.find_last_not_of(' ') + 1 - first);
            levels.push_back(TextToFloat(entry, separator));
        }
        if (end == std::string_view::npos) return levels;
        text.remove_prefix(end + 1);
    }
}

}  // namespace zevlon

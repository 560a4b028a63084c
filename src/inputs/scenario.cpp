/*
 * Reads "key = value" lines over a copy of the starting inputs, and writes inputs in the same
 * form. The overloads for a text and for a path wrap their source in InputLines and share one
 * loop, in which ReadLine applies a line and the loop refuses repeated keys and adds the place to
 * errors. Keys that are not given keep their starting values, and a failed read returns no inputs,
 * though `given` may already hold entries from earlier lines.
 */
#include "inputs/scenario.h"

#include <vector>

#include "inputs/input_file_error.h"
#include "inputs/input_lines.h"
#include "numeric/quoted_value.h"

namespace zevlon {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlank = " \t";

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// Text is a view into the line just read, valid only until the next one is read into the same
// string.
struct LineValue {
    InputKey Key;
    std::string_view Text;
};

// Applies one line; returns the key it set and its value's text, if any.
std::optional<LineValue> ReadLine(std::string_view line, RunInputs& inputs) {
    // A '#' starts a comment anywhere in the line, so "drag = 0.5 # thin" sets 0.5 and no value
    // can contain a '#'.
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (Trimmed(line).empty()) return std::nullopt;
    // Only the first '=' divides the line; a later one stays in the value and is judged with it.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        throw InputValueError("expected 'key = value', not " + QuotedValue(Trimmed(line)));
    }
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::optional<InputKey> key = InputKeyNamed(name);
    if (!key) throw InputValueError("unknown key " + QuotedValue(name));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    SetInput(inputs, *key, value);
    return LineValue{*key, value};
}

}  // namespace

RunInputs ReadScenario(std::string_view text, std::string_view fileName, const RunInputs& start,
                       std::vector<ScenarioEntry>* given) {
    InputLines lines(text, std::string(fileName));
    return ReadScenario(lines, start, given);
}

// A line's failure gets its place here; those of the lines themselves (a
// read, a line too long) come with theirs.
RunInputs ReadScenario(InputLines& lines, const RunInputs& start, std::vector<ScenarioEntry>* given) {
    RunInputs inputs = start;
    // Indexed by the key's enum value, which works because InputKey counts from 0 without gaps and
    // kInputKeys holds every key.
    std::vector<bool> seen(kInputKeys.size());
    std::string text;
    while (lines.Next(text)) {
        std::string_view line = text;
        // Left in place, the mark would become part of the first key's name, since Trimmed removes
        // only spaces and tabs.
        if (lines.LineNumber() == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
        try {
            if (const std::optional<LineValue> value = ReadLine(line, inputs)) {
                const InputKey key = value->Key;
                // By now ReadLine has already overwritten the first value, which does no harm: the
                // exception discards the local inputs.
                if (seen[static_cast<std::size_t>(key)]) {
                    throw InputValueError("key '" + std::string(InputKeyName(key)) + "' given twice");
                }
                seen[static_cast<std::size_t>(key)] = true;
                // The value is copied because the next line reuses the storage it points into.
                if (given) given->push_back({key, std::string(value->Text)});
            }
        } catch (const Error& error) {
            throw InputFileError(lines.FileName(), lines.LineNumber(), error.Message());
        }
    }
    return inputs;
}

RunInputs ReadScenarioFile(const std::string& path, const RunInputs& start) {
    InputLines lines = InputLines::File(path);
    return ReadScenario(lines, start);
}

// Entries are written in the order given, their text unchanged and repeats not checked, though
// ReadScenario refuses a key given twice. The heading starts with '#', so it is skipped on
// reading.
std::string FormatScenario(std::span<const ScenarioEntry> entries) {
    std::string text = "# zevlon scenario\n";
    for (const ScenarioEntry& entry : entries) {
        text.append(InputKeyName(entry.Key)).append(" = ").append(entry.Text).append("\n");
    }
    return text;
}

std::string FormatScenario(const RunInputs& inputs) {
    std::vector<ScenarioEntry> entries;
    // Every key is written, so reading the text back does not depend on the starting inputs.
    for (const InputKey key : kInputKeys) entries.push_back({key, InputText(inputs, key)});
    return FormatScenario(entries);
}

}  // namespace zevlon

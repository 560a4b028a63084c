#include "inputs/scenario.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "inputs/input_file_error.h"

namespace zevlon {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlank = " \t";

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// Applies one line; returns the key it set, if any.
std::optional<InputKey> ReadLine(std::string_view line, RunInputs& inputs) {
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (Trimmed(line).empty()) return std::nullopt;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        throw InputValueError("expected 'key = value', not '" + std::string(Trimmed(line)) + "'");
    }
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::optional<InputKey> key = InputKeyNamed(name);
    if (!key) throw InputValueError("unknown key '" + std::string(name) + "'");
    SetInput(inputs, *key, Trimmed(line.substr(equals + 1)));
    return key;
}

}  // namespace

RunInputs ReadScenario(std::string_view text, std::string_view fileName, const RunInputs& start) {
    RunInputs inputs = start;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::vector<bool> seen(kInputKeys.size());
    std::int64_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        try {
            if (const std::optional<InputKey> key = ReadLine(line, inputs)) {
                if (seen[static_cast<std::size_t>(*key)]) {
                    throw InputValueError("key '" + std::string(InputKeyName(*key)) + "' given twice");
                }
                seen[static_cast<std::size_t>(*key)] = true;
            }
        } catch (const InputFileError&) {
            throw;
        } catch (const Error& error) {
            throw InputFileError(fileName, lineNumber, error.Message());
        }
    }
    return inputs;
}

RunInputs ReadScenarioFile(const std::string& path, const RunInputs& start) {
    // Read with the C library, whose errors name their reason: a folder
    // opens, and fails only on reading ("Is a directory").
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) throw InputFileError(path, 0, std::strerror(errno));
    std::string text;
    char buffer[4096];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, file.get())) text.append(buffer, read);
    if (std::ferror(file.get())) throw InputFileError(path, 0, std::strerror(errno));
    return ReadScenario(text, path, start);
}

std::string FormatScenario(std::span<const ScenarioEntry> entries) {
    std::string text = "# zevlon scenario\n";
    for (const ScenarioEntry& entry : entries) {
        text.append(InputKeyName(entry.Key)).append(" = ").append(entry.Text).append("\n");
    }
    return text;
}

std::string FormatScenario(const RunInputs& inputs) {
    std::vector<ScenarioEntry> entries;
    for (const InputKey key : kInputKeys) entries.push_back({key, InputText(inputs, key)});
    return FormatScenario(entries);
}

}  // namespace zevlon

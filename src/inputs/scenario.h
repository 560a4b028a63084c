// Scenario files: the inputs of one run as UTF-8 text, one "key = value" a
// line with the batch tool's option names as keys, "#" starting a comment,
// numbers with "." whatever the locale, so that a file reads the same
// everywhere. A key the file leaves out keeps the value it is read onto.
//
//   # variant 7
//   drag = 0.25
//   method = rk4
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/input_lines.h"
#include "inputs/run_inputs.h"

namespace zevlon {

// One line of a scenario: the key and the value's text exactly as it goes in.
struct ScenarioEntry {
    InputKey Key;
    std::string Text;
};

// Reads `text` onto `start` (DefaultInputs() for a file on its own). Throws
// InputFileError naming `fileName` and the line: a line that is not
// "key = value", an unknown key, a key given twice, a value that does not
// read (the window's message for it), or a line longer than
// kMaxInputLineBytes (inputs/input_lines.h). `given`, if not null, gets each key
// the file gives with its value's text as the file has it (blanks around it
// dropped), in the file's order: what the window's fields show.
RunInputs ReadScenario(std::string_view text, std::string_view fileName, const RunInputs& start,
                       std::vector<ScenarioEntry>* given = nullptr);

// The same from a file, read a line at a time; one that cannot be opened or
// read throws InputFileError "<path>: <reason>".
RunInputs ReadScenarioFile(const std::string& path, const RunInputs& start);
// The same from lines already open (a file the caller opened its own way).
RunInputs ReadScenario(InputLines& lines, const RunInputs& start, std::vector<ScenarioEntry>* given = nullptr);

// The file's text, one line an entry in the order given, under a comment line.
std::string FormatScenario(std::span<const ScenarioEntry> entries);
// Every input, the numbers as their shortest round-trip text.
std::string FormatScenario(const RunInputs& inputs);

}  // namespace zevlon

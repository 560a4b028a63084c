// One line of standard error redrawn in place, while it is a terminal: the
// progress of a long run or of a sheet.
#pragma once

#include <string_view>

namespace zevlon::cli {

class TerminalLine {
public:
    // Shows nothing unless standard error is a terminal.
    TerminalLine();
    ~TerminalLine();
    TerminalLine(const TerminalLine&) = delete;
    TerminalLine& operator=(const TerminalLine&) = delete;

    bool Enabled() const { return enabled_; }
    bool Shown() const { return shown_; }
    // Replaces the line's text.
    void Show(std::string_view text);
    // Leaves an empty line, for other output to follow.
    void Clear();

private:
    bool enabled_;
    bool shown_ = false;
};

}  // namespace zevlon::cli

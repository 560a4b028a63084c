// The lines of an input file (a scenario, a sheet), one at a time, read with
// read(2) a buffer at a time. A read that fails is an error with the
// system's reason, never the end of the file (iostreams take it for one and
// a sheet would end early without a word), and a line too long for any
// scenario or sheet is refused before it fills the memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zevlon {

// The longest line, in bytes without its line break: ample for eight keys
// with numbers of any precision (a field of the window holds 32767
// characters), far below what freezes a message box.
inline constexpr std::size_t kMaxInputLineBytes = 65536;

class InputLines {
public:
    // Opens `path`; throws InputFileError "<path>: <reason>".
    static InputLines File(const std::string& path);
    // Standard input, named "standard input" in messages; left open.
    static InputLines StandardInput();
    // A file the caller has opened (and checked), named `fileName` in
    // messages; closed with the lines.
    static InputLines Opened(int descriptor, std::string fileName);
    // The lines of a text already in memory (kept by the caller meanwhile).
    InputLines(std::string_view text, std::string fileName);
    ~InputLines();
    InputLines(const InputLines&) = delete;
    InputLines& operator=(const InputLines&) = delete;

    // The next line, without its "\n" or "\r\n"; false after the last.
    // Throws InputFileError "<file>: <reason>" for a read that fails and
    // "<file>:<line>: строка длиннее 65536 байт" for a longer line.
    bool Next(std::string& line);
    // The line last returned (1 for the first).
    std::int64_t LineNumber() const { return lineNumber_; }
    const std::string& FileName() const { return fileName_; }

private:
    InputLines(int descriptor, bool owned, std::string fileName);
    // Refills `pending_`; false at the end of the file, and ever after (a
    // terminal would wait for more after its end of file).
    bool Refill();

    int descriptor_ = -1;  // none for a text in memory
    bool owned_ = false;
    std::string fileName_;
    std::unique_ptr<char[]> buffer_;
    std::string_view pending_;  // read and not yet returned
    bool ended_ = false;
    std::int64_t lineNumber_ = 0;
};

}  // namespace zevlon

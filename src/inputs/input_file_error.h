// A file of inputs that does not read: the message names the file and the
// line, then says what is wrong there in the words the window uses for it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numeric/math_errors.h"

namespace zevlon {

// A value that is not one of the allowed words (the method's name).
class InputValueError : public Error {
public:
    using Error::Error;
};

class InputFileError : public Error {
public:
    // "<file>:<line>: <detail>"; line 0 leaves the line out (a file that cannot be opened).
    InputFileError(std::string_view fileName, std::int64_t line, std::string_view detail);
    // The file itself could not be read: the system's errno, its text the detail.
    static InputFileError FromErrno(std::string_view fileName, int errorNumber);

    const std::string& FileName() const { return fileName_; }
    std::int64_t Line() const { return line_; }
    // The message without the place, e.g. "'0,5' is not a valid floating point value".
    const std::string& Detail() const { return detail_; }
    // The errno of a file that could not be read, 0 for one that did not read.
    int ErrorNumber() const { return errorNumber_; }

private:
    std::string fileName_;
    std::int64_t line_;
    std::string detail_;
    int errorNumber_ = 0;
};

}  // namespace zevlon

/*
 * Puts file name, line and detail together into one message, and keeps the parts so that a caller
 * can use the detail without the place.
 */
#include "inputs/input_file_error.h"

#include <cstring>

namespace zevlon {
namespace {

std::string Place(std::string_view fileName, std::int64_t line, std::string_view detail) {
    std::string message(fileName);
    if (line > 0) message.append(":").append(std::to_string(line));
    message.append(": ").append(detail);
    return message;
}

}  // namespace

InputFileError::InputFileError(std::string_view fileName, std::int64_t line, std::string_view detail)
    : Error(Place(fileName, line, detail)), fileName_(fileName), line_(line), detail_(detail) {}

InputFileError InputFileError::FromErrno(std::string_view fileName, int errorNumber) {
    InputFileError error(fileName, 0, std::strerror(errorNumber));
    error.errorNumber_ = errorNumber;
    return error;
}

}  // namespace zevlon

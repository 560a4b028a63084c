// The Python objects a call is given, read by Python's conventions before
// anything is computed: a bool is not a number nor a count, a value out of
// range names its argument, a path is whatever open() takes.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "python/inputs.h"

namespace zevlon::python {

// A float, an int or anything with __float__, or a number as text. TypeError
// for a bool or another type, OverflowError for an int no float holds.
NumberArgument NumberOf(pybind11::handle value, const char* name);

// An int or anything with __index__. TypeError for a bool or another type;
// an int beyond 64 bits raises OverflowError, with the range the count
// takes (as its reader says it) in the message.
std::int64_t CountOf(pybind11::handle value, const char* name, const char* range);

// str, bytes or os.PathLike as the bytes the system is given, as open()
// reads them: TypeError for another type, ValueError "embedded null byte".
std::string PathOf(pybind11::handle path);

}  // namespace zevlon::python

/*
 * Converts Python arguments to C++ numbers, counts and paths, reporting each refusal as a Python
 * exception. The public functions call the C API directly, so they need the GIL and must turn
 * every failure it signals into a C++ throw.
 */
#include "python/arguments.h"

namespace py = pybind11;

namespace zevlon::python {
namespace {

// The Python error must be set first: error_already_set takes over the pending one when
// constructed.
[[noreturn]] void Raise(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

std::string TypeName(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

}  // namespace

NumberArgument NumberOf(py::handle value, const char* name) {
    PyObject* const object = value.ptr();
    // Text is returned unparsed, leaving its reading to the caller.
    if (PyFloat_CheckExact(object)) return PyFloat_AS_DOUBLE(object);
    if (PyUnicode_Check(object)) return value.cast<std::string>();
    // True would be 1.0: a flag given where a number is meant.
    if (PyBool_Check(object) || !(PyLong_Check(object) || PyFloat_Check(object) || PyIndex_Check(object) ||
                                  (Py_TYPE(object)->tp_as_number && Py_TYPE(object)->tp_as_number->nb_float))) {
        Raise(PyExc_TypeError, std::string(name) + " must be a number or its text, not " + TypeName(value));
    }
    const double number = PyFloat_AsDouble(object);
    // -1.0 is also a valid value, so only a pending exception marks failure.
    if (number == -1.0 && PyErr_Occurred()) {
        if (PyErr_ExceptionMatches(PyExc_OverflowError)) {
            PyErr_Clear();
            Raise(PyExc_OverflowError, std::string(name) + " is too large to convert to float");
        }
        throw py::error_already_set();
    }
    return number;
}

// `range` only words the overflow message; a count that fits 64 bits is returned without being
// checked against it.
std::int64_t CountOf(py::handle value, const char* name, const char* range) {
    PyObject* const object = value.ptr();
    if (PyBool_Check(object) || !PyIndex_Check(object)) {
        Raise(PyExc_TypeError, std::string(name) + " must be an int, not " + TypeName(value));
    }
    const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(object));
    if (!index) throw py::error_already_set();
    int overflow = 0;
    const long long count = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    // 2**63 lands here: overflow is flagged without a Python exception being set.
    if (overflow != 0) {
        Raise(PyExc_OverflowError,
              std::string(name) + " must be " + range + ", not " + py::str(index).cast<std::string>());
    }
    if (count == -1 && PyErr_Occurred()) throw py::error_already_set();
    return count;
}

std::string PathOf(py::handle path) {
    PyObject* converted = nullptr;
    if (PyUnicode_FSConverter(path.ptr(), &converted) == 0) throw py::error_already_set();
    // The converter returns a new reference, which `bytes` takes over and releases.
    const py::bytes bytes = py::reinterpret_steal<py::bytes>(converted);
    return bytes;
}

}  // namespace zevlon::python

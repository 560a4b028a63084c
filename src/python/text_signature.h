// A docstring's first line in the form CPython reads as a builtin's
// __text_signature__, "name(a, *, b=1)\n--\n\n", so that inspect.signature()
// and help() show the parameters and their defaults, written from the very
// py::arg records the function is defined with. pybind11's own signature
// line, with C++ types, is left out (the stubs give the types).
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace zevlon::python {

inline void AppendParameter(std::string& signature, const pybind11::arg_v& parameter) {
    signature.append(parameter.name).append("=").append(pybind11::repr(parameter.value).cast<std::string>());
}
inline void AppendParameter(std::string& signature, const pybind11::arg& parameter) {
    signature.append(parameter.name);
}
inline void AppendParameter(std::string& signature, const pybind11::kw_only&) { signature.append("*"); }

// `first` is "self" for a method (not CPython's "$self": pybind11's
// functions are bound to a capsule, so inspect would drop a "$self" and
// then the next parameter too).
template <class... Parameters>
std::string TextSignature(const char* name, const char* first, const char* doc, const Parameters&... parameters) {
    std::string text = std::string(name) + "(" + first;
    const char* separator = *first ? ", " : "";
    ((text.append(separator), AppendParameter(text, parameters), separator = ", "), ...);
    return text.append(")\n--\n\n").append(doc);
}

}  // namespace zevlon::python

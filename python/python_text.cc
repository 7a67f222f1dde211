/*
 * Converts text both ways: Decoded turns engine bytes into a str, and load fills a Text from a str
 * or bytes object, using the same error handler so that undecodable bytes survive.
 */
#include "python/python_text.h"

namespace boolequ::python {

pybind11::str Decoded(std::string_view bytes) {
  PyObject* text =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (text == nullptr) throw pybind11::error_already_set();
  // The decode call returned a new reference, so it is stolen; borrowing would leak it.
  return pybind11::reinterpret_steal<pybind11::str>(text);
}

}  // namespace boolequ::python

namespace pybind11::detail {

bool type_caster<boolequ::python::Text>::load(handle source, bool) {
  if (PyBytes_Check(source.ptr())) {
    value.bytes.assign(PyBytes_AS_STRING(source.ptr()),
                       static_cast<std::size_t>(PyBytes_GET_SIZE(source.ptr())));
    return true;
  }
  if (!PyUnicode_Check(source.ptr())) return false;
  // Fails only for a surrogate that stands for no byte (U+D800..U+DC7F, U+DD00..U+DFFF).
  PyObject* encoded = PyUnicode_AsEncodedString(source.ptr(), "utf-8", "surrogateescape");
  if (encoded == nullptr) throw error_already_set();
  value.bytes.assign(PyBytes_AS_STRING(encoded),
                     static_cast<std::size_t>(PyBytes_GET_SIZE(encoded)));
  // Dropped only now, because the assign above reads the object's own buffer.
  Py_DECREF(encoded);
  return true;
}

}  // namespace pybind11::detail

// Texts between Python and the engine, whose texts are byte strings. A str argument is encoded
// as UTF-8 with "surrogateescape" (a lone surrogate U+DC80..U+DCFF stands for the byte 80..FF
// that is no UTF-8), bytes are taken as they are, and the engine's texts come back as str
// decoded the same way: the convention of boolequ-cli's --json, so names and texts survive the
// round trip and equal the command line's.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace boolequ::python {

// An argument that is a text: str or bytes.
struct Text {
  std::string bytes;
};

// The str of the bytes, each byte that is no UTF-8 as its surrogate escape.
pybind11::str Decoded(std::string_view bytes);

}  // namespace boolequ::python

namespace pybind11::detail {

template <>
struct type_caster<boolequ::python::Text> {
  PYBIND11_TYPE_CASTER(boolequ::python::Text, const_name("str | bytes"));

  // Takes str (encoded with surrogate escapes) and bytes; anything else does not match.
  bool load(handle source, bool convert);
  static handle cast(const boolequ::python::Text& text, return_value_policy, handle) {
    return boolequ::python::Decoded(text.bytes).release();
  }
};

}  // namespace pybind11::detail

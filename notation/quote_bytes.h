// How the bytes of a user's text stand inside a message, a comment or an explanation: one
// writer for all of them, so a text with quotes, backslashes or control bytes reads the same
// everywhere and never breaks the line it stands in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace boolequ {

struct QuoteStyle {
  // Beyond this many bytes the text is cut (before a UTF-8 continuation byte) and "..." follows
  // the closing quote.
  std::size_t max_bytes = std::string_view::npos;
  // Bytes above 126 are written as \xNN too, for texts that must stay ASCII.
  bool ascii_only = false;
};

// The text in double quotes: '"' and '\' after a backslash, control bytes and DEL (and with
// ascii_only every byte above 126) as \xNN, every other byte as it is.
std::string QuoteBytes(std::string_view text, const QuoteStyle& style = {});

// One byte as a message names it: "x" in quotes when printable ASCII, else "the byte 0xNN".
std::string ShownByte(char c);

}  // namespace boolequ

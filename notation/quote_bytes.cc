/*
 * Renders raw bytes as readable text; a string is cut before it is escaped, so the limit counts
 * input bytes and the result may be longer.
 */
#include "notation/quote_bytes.h"

namespace boolequ {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHex(std::string& out, unsigned char byte) {
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

}  // namespace

std::string QuoteBytes(std::string_view text, const QuoteStyle& style) {
  bool cut = false;
  if (text.size() > style.max_bytes) {
    // text[end] is the first byte dropped, in range because size exceeds the limit. With "a" plus
    // a two-byte character and a limit of 2, end steps back to 1.
    std::size_t end = style.max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text = text.substr(0, end);
    cut = true;
  }
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, bytes from 128 up would be negative and pass the test for control
    // bytes.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 32 || byte == 127 || (style.ascii_only && byte > 126)) {
      out += "\\x";
      AppendHex(out, byte);
    } else {
      out += c;
    }
  }
  out += '"';
  if (cut) out += "...";
  return out;
}

std::string ShownByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // A space fails this test and reads as 0x20.
  if (byte > 32 && byte < 127) return std::string("\"") + c + "\"";
  std::string out = "the byte 0x";
  AppendHex(out, byte);
  return out;
}

}  // namespace boolequ

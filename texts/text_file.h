// Texts read from files: expression texts for boolequ-cli, truth tables for it and the window.
#pragma once

#include <cstddef>
#include <string>

namespace boolequ {

// The text held by the file at `path` ("-": standard input): its bytes, less one final line
// break ("\n" or "\r\n"), so a file written by `echo` holds the text as typed. Reads no more
// than `max_bytes` bytes of text and fails with the engine's text-length error beyond them.
// Fails with TextFileError when the file cannot be opened or read.
std::string ReadTextFile(const std::string& path, std::size_t max_bytes);

}  // namespace boolequ

// The one save path of the program (plain C++, run on a worker thread): the content goes to
// NAME.part beside the target and is renamed to NAME at the end, so a cancelled or failed
// save leaves nothing behind and never a half-written NAME.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "solve/big_count.h"
#include "solve/work_control.h"

namespace boolequ {

// A save of more bytes than this asks first, naming its size.
inline constexpr std::uint64_t kMaxUnaskedSaveBytes = 100'000'000;

// A save's path with ".EXTENSION" added when its name has no extension ("table" becomes
// "table.csv"; "table.txt" stays), as the type chosen in the file dialog asks.
std::filesystem::path WithDefaultExtension(std::filesystem::path path, std::string_view extension);

// Whether the question before a large save defaults to Cancel: the file is larger than 1 GB or
// than the free space where it would go (`free_bytes`; 0 when unknown, which counts for nothing).
inline constexpr std::uint64_t kMaxDefaultSaveBytes = 1'000'000'000;
bool LargeSaveDefaultsToCancel(BigCount bytes, std::uint64_t free_bytes);

// Hands the content, piece by piece, to the sink; stops and returns false as soon as the sink
// returns false.
using ContentWriter = std::function<bool(const std::function<bool(std::string_view)>& sink)>;

// Opens the part file for writing (created or emptied) and returns its descriptor, or -1 with
// errno set. Tests replace it to make the file system fail.
using OpenPartFile = std::function<int(const std::filesystem::path& part)>;
int OpenForWriting(const std::filesystem::path& part);

// Writes the content to `path` + ".part", reporting bytes written / `bytes` as progress (none
// when `bytes` is 0, unknown) and checking the control's cancel flag before every piece, then
// renames it to `path`. On a cancel or a failure the part file is removed. Returns the reason of a
// failure, as the system words it ("No space left on device"); empty when saved or cancelled. An
// exception of the writer propagates, the part file removed.
std::string SaveFile(const std::filesystem::path& path, BigCount bytes, const ContentWriter& write,
                     const WorkControl& control, const OpenPartFile& open = OpenForWriting);

}  // namespace boolequ

/*
 * Saves content through a part file: SaveFile opens it, lets the writer push pieces through a sink
 * into WriteAll, closes it and only then renames it over the target. The sink and the close share
 * one error number, in which the first failure stays. Two small helpers settle the file's name and
 * the default answer before a large save.
 */
#include "frm_bool_equ/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace boolequ {
namespace {

// Writes all of the piece; false with errno set when the system refuses.
bool WriteAll(int fd, std::string_view piece) {
  while (!piece.empty()) {
    const ssize_t written = ::write(fd, piece.data(), piece.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    piece.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::filesystem::path WithDefaultExtension(std::filesystem::path path, std::string_view extension) {
  // The name "run.2" already has the extension ".2" and stays as it is.
  if (!path.has_extension()) {
    path += '.';
    path += extension;
  }
  return path;
}

bool LargeSaveDefaultsToCancel(BigCount bytes, std::uint64_t free_bytes) {
  // 600 MB with 500 MB free gives true; with `free_bytes` 0 it gives false.
  return bytes > kMaxDefaultSaveBytes || (free_bytes != 0 && bytes > free_bytes);
}

int OpenForWriting(const std::filesystem::path& part) {
  return ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

std::string SaveFile(const std::filesystem::path& path, BigCount bytes, const ContentWriter& write,
                     const WorkControl& control, const OpenPartFile& open) {
  std::filesystem::path part = path;
  part += ".part";
  const int fd = open(part);
  if (fd < 0) return std::strerror(errno);
  const double total = bytes > 0 ? static_cast<double>(bytes) : 1.0;
  double written = 0;
  int error = 0;
  auto sink = [&](std::string_view piece) {
    if (control.Cancelled()) return false;
    if (!WriteAll(fd, piece)) {
      // Kept at once, since the close and the remove that follow may change errno.
      error = errno;
      return false;
    }
    written += static_cast<double>(piece.size());
    if (bytes > 0) control.Report(written / total);
    return true;
  };
  bool whole = false;
  std::error_code ignored;
  try {
    whole = write(sink);
  } catch (...) {
    ::close(fd);
    std::filesystem::remove(part, ignored);
    throw;
  }
  // A close can report a write that failed late, so it must come before the rename.
  if (::close(fd) != 0 && error == 0 && whole) error = errno;
  if (whole && error == 0 && !control.Cancelled()) {
    std::error_code renamed;
    std::filesystem::rename(part, path, renamed);
    if (!renamed) return {};
    std::filesystem::remove(part, ignored);
    return renamed.message();
  }
  std::filesystem::remove(part, ignored);
  // A writer that stopped without a cancel or an error of ours failed to make its content.
  if (error == 0 && !control.Cancelled()) return std::strerror(EIO);
  return error != 0 ? std::strerror(error) : std::string();
}

}  // namespace boolequ

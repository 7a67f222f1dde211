#include "texts/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "m_tree/engine_error.h"

namespace boolequ {
namespace {

// Closes the descriptor when it is not standard input.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  // A copy would close the same descriptor a second time.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ > STDIN_FILENO) close(fd_);
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string ReadTextFile(const std::string& path, std::size_t max_bytes) {
  const FileDescriptor file(path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) throw TextFileError(path, errno);
  // Room for the text and its final "\r\n"; one byte more tells that the text is too long.
  const std::size_t max_read = max_bytes + 3;
  std::string text;
  constexpr std::size_t kChunk = std::size_t{1} << 16;
  while (text.size() < max_read) {
    const std::size_t old_size = text.size();
    text.resize(old_size + std::min(kChunk, max_read - old_size));
    const ssize_t got = read(file.Get(), text.data() + old_size, text.size() - old_size);
    if (got < 0) {
      if (errno == EINTR) {
        text.resize(old_size);
        continue;
      }
      throw TextFileError(path, errno);
    }
    text.resize(old_size + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  if (text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  } else if (text.ends_with('\n')) {
    text.pop_back();
  }
  if (text.size() > max_bytes) throw TextTooLongError(max_bytes);
  return text;
}

}  // namespace boolequ

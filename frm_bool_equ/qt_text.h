// The window's one conversion of the libraries' texts (UTF-8 bytes) into Qt's and back, and of
// the names of files that the user picks into the paths that the libraries open.
#pragma once

#include <QFile>
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace boolequ {

inline QString FromBytes(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string Bytes(const QString& text) {
  return text.toUtf8().toStdString();
}

// The path of a file name as a file dialog gives it, in the file system's encoding.
inline std::filesystem::path FilePath(const QString& name) {
  return std::filesystem::path(QFile::encodeName(name).toStdString());
}

// A path as the window shows it: FilePath back.
inline QString FileNameText(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

}  // namespace boolequ

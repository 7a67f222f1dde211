// The window's one conversion of the libraries' texts (UTF-8 bytes) into Qt's.
#pragma once

#include <QString>
#include <string_view>

namespace boolequ {

inline QString FromBytes(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace boolequ

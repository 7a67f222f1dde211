#include "m_tree/number_text.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cstring>

namespace boolequ {

namespace {
std::atomic<char> g_decimal_separator{'.'};
}  // namespace

char DecimalSeparator() {
  return g_decimal_separator.load(std::memory_order_relaxed);
}

void SetDecimalSeparator(char separator) {
  g_decimal_separator.store(separator, std::memory_order_relaxed);
}

char LocaleDecimalSeparator() {
  locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, locale);
  const char separator = (radix != nullptr && std::strlen(radix) == 1) ? radix[0] : '.';
  freelocale(locale);
  return separator;
}

}  // namespace boolequ

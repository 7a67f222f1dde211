#include "m_tree/number_text.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "m_tree/engine_error.h"

namespace boolequ {

// Folds compute in the x87 80-bit extended format: 64-bit mantissa.
static_assert(std::numeric_limits<long double>::digits == 64,
              "number texts need the 80-bit extended long double");

namespace {
constexpr int kWrittenDigits = 15;
// The digits that the value is first rounded to, before the cut to kWrittenDigits.
constexpr int kRoundedDigits = 18;

// A "C" locale object for strtold_l, made once; the process locale never plays a part.
locale_t CLocale() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c_locale;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Appends the digits starting at text[i] to out and advances i past them.
void TakeDigits(std::string_view text, std::size_t& i, std::string& out) {
  while (i < text.size() && IsDigit(text[i])) out += text[i++];
}
}  // namespace

char LocaleDecimalSeparator() {
  locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, locale);
  const char separator = (radix != nullptr && std::strlen(radix) == 1) ? radix[0] : '.';
  freelocale(locale);
  return separator;
}

namespace {

// The significant digits of a non-zero magnitude, and the decimal exponent of the first one.
struct Digits {
  std::string digits;
  int exponent = 0;
};

// The magnitude rounded to nearest at kRoundedDigits significant digits.
Digits RoundedDigits(long double magnitude) {
  // "d.ddddddddddddddddde+X"
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                    std::chars_format::scientific, kRoundedDigits - 1);
  assert(result.ec == std::errc() && "18 digits and an exponent fit the buffer");
  const std::string_view written(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = written.find('e');
  Digits rounded{std::string(1, written[0]), 0};
  rounded.digits.append(written.substr(2, e - 2));
  const char* exponent_begin = buffer + e + 1;
  if (*exponent_begin == '+') ++exponent_begin;
  std::from_chars(exponent_begin, result.ptr, rounded.exponent);
  return rounded;
}

// Cuts the digits to kWrittenDigits, a sixteenth digit of 5 or more carrying into the
// fifteenth, and drops trailing zeros.
void CutToWrittenDigits(Digits& rounded) {
  std::string& digits = rounded.digits;
  assert(digits.size() == kRoundedDigits && "the digits come from RoundedDigits");
  const bool round_up = digits[kWrittenDigits] >= '5';
  digits.resize(kWrittenDigits);
  if (round_up) {
    int i = kWrittenDigits - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
      digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      digits.resize(kWrittenDigits);
      ++rounded.exponent;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);
}

// The text of the value 0.d1d2...dn times 10^x (minus that when `negative`) in the general
// format: fixed notation for x from -3 to 15, "E" notation otherwise.
std::string WriteGeneralFormat(bool negative, const std::string& digits, int x,
                               char decimal_separator) {
  const int n = static_cast<int>(digits.size());
  std::string text = negative ? "-" : "";
  if (x > 0 && x <= 15) {
    if (n <= x) {
      text += digits;
      text.append(static_cast<std::size_t>(x - n), '0');
    } else {
      text.append(digits, 0, static_cast<std::size_t>(x));
      text += decimal_separator;
      text.append(digits, static_cast<std::size_t>(x));
    }
  } else if (x <= 0 && x >= -3) {
    text += '0';
    text += decimal_separator;
    text.append(static_cast<std::size_t>(-x), '0');
    text += digits;
  } else {
    text += digits[0];
    if (n > 1) {
      text += decimal_separator;
      text.append(digits, 1);
    }
    text += 'E';
    text += std::to_string(x - 1);
  }
  return text;
}

}  // namespace

std::string FloatToText(long double value, char decimal_separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  Digits rounded = RoundedDigits(std::fabs(value));
  CutToWrittenDigits(rounded);
  return WriteGeneralFormat(value < 0, rounded.digits, rounded.exponent + 1, decimal_separator);
}

long double TextToFloat(std::string_view text, char decimal_separator) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // The text rebuilt in the "C" form that strtold_l reads: sign, digits, ".", digits, "e".
  std::string c_text;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') c_text += '-';
    ++i;
  }
  std::string integer_digits;
  std::string fraction_digits;
  TakeDigits(text, i, integer_digits);
  bool has_separator = false;
  if (i < text.size() && text[i] == decimal_separator) {
    has_separator = true;
    ++i;
    TakeDigits(text, i, fraction_digits);
  }
  if (integer_digits.empty() && !has_separator) throw InvalidFloatError(text);
  std::string exponent_digits;
  bool negative_exponent = false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negative_exponent = text[i] == '-';
      ++i;
    }
    TakeDigits(text, i, exponent_digits);
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) throw InvalidFloatError(text);

  c_text += integer_digits.empty() ? "0" : integer_digits;
  if (!fraction_digits.empty()) c_text += '.' + fraction_digits;
  if (!exponent_digits.empty()) {
    c_text += negative_exponent ? "e-" : "e";
    c_text += exponent_digits;
  }
  const long double value = strtold_l(c_text.c_str(), nullptr, CLocale());
  if (std::isinf(value)) throw InvalidFloatError(text);
  return value;
}

double ReadFoldOperand(std::string_view text, char decimal_separator) {
  const double value = static_cast<double>(TextToFloat(text, decimal_separator));
  if (std::isinf(value)) throw OverflowError();
  return value;
}

std::string FoldResult(FoldOp op, double left, double right, char decimal_separator) {
  // 2^63: from here on sine and cosine are taken as 0.
  constexpr long double kTrigLimit = 9223372036854775808.0L;
  const long double k = left;
  const long double m = right;
  long double result = 0;
  switch (op) {
    case FoldOp::kSum:
      result = k + m;
      break;
    case FoldOp::kDifference:
      result = k - m;
      break;
    case FoldOp::kProduct:
      result = k * m;
      break;
    case FoldOp::kQuotient:
      if (m == 0) throw k == 0 ? InvalidOperationError() : DivisionByZeroError();
      result = k / m;
      break;
    case FoldOp::kSquare:
      result = k * k;
      break;
    case FoldOp::kSquareRoot:
      result = std::sqrt(std::fabs(k));
      break;
    case FoldOp::kSine:
      result = std::fabs(k) >= kTrigLimit ? 0.0L : std::sin(k);
      break;
    case FoldOp::kCosine:
      result = std::fabs(k) >= kTrigLimit ? 0.0L : std::cos(k);
      break;
    case FoldOp::kExponential:
      result = std::exp(k);
      break;
  }
  if (std::isinf(result)) throw OverflowError();
  return FloatToText(result, decimal_separator);
}

}  // namespace boolequ

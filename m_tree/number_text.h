// Number texts: how the engine writes a value into a node text, how it reads a node text as a
// value, and how a fold computes between the two. Every conversion takes the decimal separator
// that its caller reads and writes numbers with, and is independent of the process locale.
#pragma once

#include <string>
#include <string_view>

namespace boolequ {

// The decimal separator of the environment's LC_NUMERIC locale, "." when it names none or one
// of more than one byte. Does not change the process locale. The faces pick their default
// separator by it (the command-line tool and the Python module); each compile is then told
// the separator that it reads and writes numbers with.
char LocaleDecimalSeparator();

// The general format with at most 15 significant digits: fixed notation for magnitudes from
// 0.0001 to below 1E15, "E" notation otherwise; zero and negative zero are "0". A value that
// is not finite (which no fold produces) is written "INF", "-INF" or "NAN".
std::string FloatToText(long double value, char decimal_separator);

// Reads blanks, an optional sign, digits with at most one decimal separator (at least one digit
// or the separator), an optional exponent "E"/"e" with optional sign and digits, and blanks.
// Raises "'%s' is not a valid floating point value" for any other text and for a value beyond
// the 80-bit extended range; a value below that range reads as 0.
long double TextToFloat(std::string_view text, char decimal_separator);

// The operations that a fold carries out.
enum class FoldOp {
  kSum,
  kDifference,
  kProduct,
  kQuotient,
  kSquare,
  kSquareRoot,
  kSine,
  kCosine,
  kExponential,
};

// A fold operand: the text read by TextToFloat and rounded to double as IEEE rounds (subnormal
// doubles are kept, anything smaller becomes 0). Raises "Floating point overflow" when the
// value lies beyond the double range.
double ReadFoldOperand(std::string_view text, char decimal_separator);

// The number text of the operation on operands read by ReadFoldOperand, computed in the 80-bit
// extended format (the second operand is ignored by the one-operand operations). Raises
// "Floating point division by zero" for a non-zero value divided by zero, "Invalid floating
// point operation" for zero divided by zero, and "Floating point overflow" for a result beyond
// the extended range. Underflow and inexact results are no errors.
std::string FoldResult(FoldOp op, double left, double right, char decimal_separator);

}  // namespace boolequ

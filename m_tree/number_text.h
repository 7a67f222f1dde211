// Number texts: the decimal separator that every number the engine writes or reads uses.
#pragma once

namespace boolequ {

// The engine's decimal separator; "." until a caller sets another. Callers set it from the
// user's locale (the command-line tool from an option or LC_NUMERIC, the window from the
// system locale). Safe to read from a solve running on another thread.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// The decimal separator of the environment's LC_NUMERIC locale, "." when it names none or one
// of more than one byte. Does not change the process locale.
char LocaleDecimalSeparator();

}  // namespace boolequ

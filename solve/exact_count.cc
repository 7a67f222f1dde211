/*
 * Builds counts as decimal text; GMP computes the power exactly, so exponent 70 gives
 * "1180591620717411303424" without overflow.
 */
#include "solve/exact_count.h"

#include <gmpxx.h>

#include <utility>

namespace boolequ {

ExactCount ExactCount::TwoToThe(std::size_t exponent) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 2, exponent);
  return OfDigits(power.get_str());
}

ExactCount ExactCount::OfDigits(std::string digits) {
  ExactCount count;
  count.digits_ = std::move(digits);
  return count;
}

}  // namespace boolequ

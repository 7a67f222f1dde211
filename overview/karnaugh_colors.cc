#include "overview/karnaugh_colors.h"

#include <algorithm>
#include <cmath>

namespace boolequ {

Rgb RgbOf8Bit(int red, int green, int blue) {
  const auto channel = [](int c) { return static_cast<std::uint16_t>(c * 257); };
  return Rgb{channel(red), channel(green), channel(blue)};
}

Rgb RgbOfFractions(float red, float green, float blue) {
  const auto channel = [](float c) {
    return static_cast<std::uint16_t>(std::clamp(c, 0.0f, 1.0f) * 65535.0f + 0.5f);
  };
  return Rgb{channel(red), channel(green), channel(blue)};
}

float Fraction(std::uint16_t channel) {
  return static_cast<float>(channel) / 65535.0f;
}

Rgb RgbOfHsv(double hue, double saturation, double value) {
  // In single precision, as the widget set converts a hue, so that a loop paints the same
  // pixels as the widget set's colour of that hue would.
  const float sector = static_cast<float>(std::fmod(hue, 360.0)) / 60.0f;
  const auto s = static_cast<float>(saturation);
  const auto v = static_cast<float>(value);
  const int i = static_cast<int>(sector);
  const float f = sector - static_cast<float>(i);
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (i) {
    case 0:
      return RgbOfFractions(v, t, p);
    case 1:
      return RgbOfFractions(q, v, p);
    case 2:
      return RgbOfFractions(p, v, t);
    case 3:
      return RgbOfFractions(p, q, v);
    case 4:
      return RgbOfFractions(t, p, v);
    default:
      return RgbOfFractions(v, p, q);
  }
}

double Luminance(const Rgb& color) {
  const auto channel = [](double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(Fraction(color.red)) + 0.7152 * channel(Fraction(color.green)) +
         0.0722 * channel(Fraction(color.blue));
}

double ContrastRatio(const Rgb& a, const Rgb& b) {
  const double x = Luminance(a);
  const double y = Luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  const auto channel = [t](std::uint16_t x, std::uint16_t y) {
    return static_cast<float>(Fraction(x) + (Fraction(y) - Fraction(x)) * t);
  };
  return RgbOfFractions(channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue));
}

Rgb Legible(const Rgb& ground) {
  return ContrastRatio(kBlack, ground) >= ContrastRatio(kWhite, ground) ? kBlack : kWhite;
}

namespace {

// The first of the mixes of `a` with `b` at t, t + step, t + 2 * step, ... (while t lies
// between 0 and 1) that stands out enough against `against`; `none` when none does.
Rgb FirstReadableMix(Rgb a, Rgb b, double t, double step, Rgb against, Rgb none) {
  for (; step < 0 ? t > 0 : t < 1; t += step) {
    const Rgb mix = Mix(a, b, t);
    if (ContrastRatio(mix, against) >= kMinContrast) return mix;
  }
  return none;
}

}  // namespace

KarnaughColors MakeKarnaughColors(const KarnaughPalette& palette, std::size_t products) {
  KarnaughColors colors;
  colors.ground = palette.ground;
  colors.text = palette.text;
  if (ContrastRatio(colors.text, colors.ground) < kMinContrast) {
    colors.text = Legible(colors.ground);
  }
  // An agreeing cell: the ground tinted with the highlight, as much as the digit allows.
  colors.agreeing_digit = colors.text;
  colors.agreeing_cell = FirstReadableMix(colors.ground, palette.highlight, 0.4, -0.05,
                                          colors.agreeing_digit, colors.ground);
  // Another cell: the plain ground with a "0" softer than the text, as soft as allowed.
  colors.other_cell = colors.ground;
  colors.other_digit =
      FirstReadableMix(colors.ground, colors.text, 0.55, 0.05, colors.other_cell, colors.text);
  // A free cell: the ground tinted towards the text, grey against both other cells, with a
  // "-" in the text's colour.
  colors.free_digit = colors.text;
  colors.free_cell =
      FirstReadableMix(colors.ground, colors.text, 0.2, -0.025, colors.free_digit, colors.ground);
  colors.grid = Mix(colors.ground, colors.text, 0.35);
  const bool dark = Luminance(colors.ground) < 0.2;
  for (std::size_t i = 0; i < products; ++i) {
    // The golden angle keeps neighbours in the writing order far apart in hue.
    const int hue = static_cast<int>(std::fmod(static_cast<double>(i) * 137.508, 360.0));
    colors.loops.push_back(dark ? RgbOfHsv(hue, 150 / 255.0, 1.0)
                                : RgbOfHsv(hue, 230 / 255.0, 170 / 255.0));
  }
  return colors;
}

}  // namespace boolequ

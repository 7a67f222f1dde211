// The colours of a Karnaugh map as arithmetic on sRGB: the relative luminance and contrast
// ratio of the WCAG, the mix of two colours, the readable one of black and white, and the
// colours of the cells, digits, grid and loops made from a palette's ground, text and
// highlight so that each digit stands against its cell at a contrast of at least 4.5:1 in
// light and dark palettes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace boolequ {

// The contrast that a digit keeps against its cell (WCAG AA for normal text).
inline constexpr double kMinContrast = 4.5;

// An sRGB colour of 16 bits a channel (0 to 65535), the depth at which the widget set keeps
// the colours it paints, so that a contrast is measured on the colour as painted.
struct Rgb {
  std::uint16_t red = 0;
  std::uint16_t green = 0;
  std::uint16_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{65535, 65535, 65535};

// The colour of 8-bit channels (0 to 255).
Rgb RgbOf8Bit(int red, int green, int blue);
// The colour of fractions from 0 to 1, each rounded to the nearest 16-bit step.
Rgb RgbOfFractions(float red, float green, float blue);
// A channel as a fraction from 0 to 1.
float Fraction(std::uint16_t channel);
// The colour of a hue in degrees (0 to 360) with a saturation and a value from 0 to 1.
Rgb RgbOfHsv(double hue, double saturation, double value);

// The WCAG relative luminance of a colour (0 for black to 1 for white).
double Luminance(const Rgb& color);
// The WCAG contrast ratio of two colours (1 to 21).
double ContrastRatio(const Rgb& a, const Rgb& b);
// `a` with the fraction `t` of `b` mixed in.
Rgb Mix(const Rgb& a, const Rgb& b, double t);
// Black or white, whichever stands out more against `ground`.
Rgb Legible(const Rgb& ground);

// The colours of the window that the map's colours are made from.
struct KarnaughPalette {
  Rgb ground;     // the ground of text fields
  Rgb text;       // their text
  Rgb highlight;  // of a selection
};

struct KarnaughColors {
  Rgb ground;         // around the maps
  Rgb text;           // captions and labels
  Rgb agreeing_cell;  // a cell that shows "1"
  Rgb agreeing_digit;
  Rgb other_cell;  // a cell that shows "0"
  Rgb other_digit;
  Rgb free_cell;  // a cell that shows "-": the don't-care condition leaves its row free
  Rgb free_digit;
  Rgb grid;
  // The colour of the loop of product i of `count`: hues spread around the circle, light on
  // a dark ground and dark on a light one.
  std::vector<Rgb> loops;
};

// The map's colours for `palette` with loops for `products` products.
KarnaughColors MakeKarnaughColors(const KarnaughPalette& palette, std::size_t products);

}  // namespace boolequ

// The colours of a Karnaugh map: the WCAG arithmetic on known pairs, and the cells' colours
// made from light, dark and awkward palettes, each digit readable against its cell.
#include "overview/karnaugh_colors.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace boolequ {
namespace {

TEST(KarnaughColors, ContrastOfKnownPairs) {
  struct Case {
    Rgb a;
    Rgb b;
    double ratio;
  };
  const Case cases[] = {
      {kWhite, kBlack, 21.0},
      {kBlack, kBlack, 1.0},
      {RgbOf8Bit(0x76, 0x76, 0x76), kWhite, 4.54},  // the lightest grey that passes AA on white
      {RgbOf8Bit(0x77, 0x77, 0x77), kWhite, 4.48},  // one step lighter fails
      {RgbOf8Bit(255, 0, 0), kWhite, 4.00},
      {RgbOf8Bit(0, 0, 255), kBlack, 2.44},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.005);
    EXPECT_DOUBLE_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
  }
  EXPECT_DOUBLE_EQ(ContrastRatio(kWhite, kBlack), 21.0);
  EXPECT_DOUBLE_EQ(Luminance(kWhite), 1.0);
  EXPECT_DOUBLE_EQ(Luminance(kBlack), 0.0);
  EXPECT_DOUBLE_EQ(Luminance(RgbOf8Bit(0, 255, 0)), 0.7152);
}

TEST(KarnaughColors, MixAndHsvGiveTheColoursBetween) {
  EXPECT_EQ(Mix(kBlack, kWhite, 0.0), kBlack);
  EXPECT_EQ(Mix(kBlack, kWhite, 1.0), kWhite);
  EXPECT_EQ(Mix(kBlack, kWhite, 0.25), (Rgb{16384, 16384, 16384}));
  EXPECT_EQ(Mix(RgbOf8Bit(255, 0, 0), RgbOf8Bit(0, 0, 255), 0.5), (Rgb{32768, 0, 32768}));
  EXPECT_EQ(RgbOf8Bit(255, 128, 0), (Rgb{65535, 32896, 0}));
  struct Case {
    double hue;
    double saturation;
    double value;
    Rgb rgb;
  };
  const Case cases[] = {
      {0, 1, 1, RgbOfFractions(1, 0, 0)},
      {60, 1, 1, RgbOfFractions(1, 1, 0)},
      {120, 1, 1, RgbOfFractions(0, 1, 0)},
      {180, 1, 1, RgbOfFractions(0, 1, 1)},
      {240, 1, 1, RgbOfFractions(0, 0, 1)},
      {300, 1, 1, RgbOfFractions(1, 0, 1)},
      {360, 1, 1, RgbOfFractions(1, 0, 0)},
      {90, 0, 0.5, RgbOfFractions(0.5, 0.5, 0.5)},
      {200, 1, 0, kBlack},
      {30, 0.5, 1, RgbOfFractions(1, 0.75, 0.5)},
  };
  for (const Case& c : cases) EXPECT_EQ(RgbOfHsv(c.hue, c.saturation, c.value), c.rgb) << c.hue;
}

TEST(KarnaughColors, LegibleIsBlackOrWhiteWhicheverStandsOutMore) {
  const std::tuple<Rgb, Rgb> cases[] = {
      {kWhite, kBlack},
      {kBlack, kWhite},
      {RgbOf8Bit(255, 255, 0), kBlack},  // yellow
      {RgbOf8Bit(0, 0, 128), kWhite},    // navy
      {RgbOf8Bit(0x60, 0x60, 0x60), kWhite},
      {RgbOf8Bit(0x80, 0x80, 0x80), kBlack},
  };
  for (const auto& [ground, legible] : cases) {
    EXPECT_EQ(Legible(ground), legible);
    const Rgb other = legible == kBlack ? kWhite : kBlack;
    EXPECT_GE(ContrastRatio(legible, ground), ContrastRatio(other, ground));
  }
}

// Every digit stands against its cell at 4.5:1 or more, and the three kinds of cell differ,
// whatever the palette: light, dark, a dark one with a pale highlight (which once put white
// digits on pale green), one whose text is too faint for its ground, and a mid-grey one.
TEST(KarnaughColors, EachDigitIsReadableAgainstItsCellInEveryPalette) {
  struct Case {
    const char* name;
    KarnaughPalette palette;
  };
  const Case cases[] = {
      {"light", {kWhite, kBlack, RgbOf8Bit(48, 140, 198)}},
      {"dark", {RgbOf8Bit(30, 30, 30), kWhite, RgbOf8Bit(42, 130, 218)}},
      {"pale highlight", {RgbOf8Bit(30, 30, 30), kWhite, RgbOf8Bit(220, 240, 220)}},
      {"faint text", {kWhite, RgbOf8Bit(200, 200, 200), RgbOf8Bit(48, 140, 198)}},
      {"mid grey", {RgbOf8Bit(128, 128, 128), kBlack, RgbOf8Bit(0, 0, 255)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KarnaughColors colors = MakeKarnaughColors(c.palette, 12);
    EXPECT_GE(ContrastRatio(colors.text, colors.ground), kMinContrast);
    EXPECT_GE(ContrastRatio(colors.agreeing_digit, colors.agreeing_cell), kMinContrast);
    EXPECT_GE(ContrastRatio(colors.other_digit, colors.other_cell), kMinContrast);
    EXPECT_GE(ContrastRatio(colors.free_digit, colors.free_cell), kMinContrast);
    EXPECT_NE(colors.agreeing_cell, colors.other_cell);
    EXPECT_NE(colors.free_cell, colors.other_cell);
    EXPECT_NE(colors.free_cell, colors.agreeing_cell);
    // Each loop has a hue of its own, light on a dark ground and dark on a light one (a
    // mid-grey ground takes the dark ones, some lighter than it).
    ASSERT_EQ(colors.loops.size(), 12u);
    std::set<std::tuple<double, double, double>> distinct;
    const double ground = Luminance(colors.ground);
    for (const Rgb& loop : colors.loops) {
      distinct.insert({loop.red, loop.green, loop.blue});
      if (ground < 0.2) {
        EXPECT_GT(Luminance(loop), ground);
      } else if (ground > 0.5) {
        EXPECT_LT(Luminance(loop), ground);
      }
    }
    EXPECT_EQ(distinct.size(), colors.loops.size());
  }
}

}  // namespace
}  // namespace boolequ

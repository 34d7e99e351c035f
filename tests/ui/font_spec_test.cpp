#include "ui/font_spec.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace rasterbok {
namespace {

FontSpec Spec(int height, int width, int weight, const char* face) {
  FontSpec spec;
  spec.lfHeight = height;
  spec.lfWidth = width;
  spec.lfWeight = weight;
  spec.lfCharSet = 1;
  SetFaceName(spec, face);
  return spec;
}

TEST(FontSpecToQFont, HeightsWidthsAndStyle) {
  const QFont pixels = FontFromSpec(Spec(-20, 0, 700, "Courier New"));
  EXPECT_EQ(pixels.pixelSize(), 20);
  EXPECT_EQ(pixels.weight(), QFont::Bold);
  EXPECT_EQ(pixels.family(), QStringLiteral("Courier New"));

  // A positive height is the character cell: ascent plus descent.
  EXPECT_NEAR(QFontMetrics(FontFromSpec(Spec(30, 0, 400, "Arial"))).height(), 30, 1);
  // A width stretches the font to that average character width.
  EXPECT_NEAR(QFontMetrics(FontFromSpec(Spec(-24, 8, 400, "Courier New"))).averageCharWidth(), 8, 1);
  EXPECT_NEAR(QFontMetrics(FontFromSpec(Spec(-24, 25, 400, "Courier New"))).averageCharWidth(), 25, 1);

  FontSpec styled = Spec(-12, 0, 0, "Arial");
  styled.lfItalic = styled.lfUnderline = styled.lfStrikeOut = 1;
  const QFont font = FontFromSpec(styled);
  EXPECT_TRUE(font.italic() && font.underline() && font.strikeOut());
  EXPECT_EQ(font.weight(), QFont::Normal);  // 0: the default weight
  // The dialog font shows in the system's sans-serif font of the same pixel height.
  const QFont gui = FontFromSpec(DefaultGuiFont());
  EXPECT_EQ(gui.family(), QStringLiteral("Sans Serif"));
  EXPECT_EQ(gui.pixelSize(), 11);
}

TEST(FontSpecToQFont, BackToTheDescription) {
  for (const FontSpec& spec : {DefaultGuiFont(), Spec(30, 17, 700, "Courier New"), Spec(-15, 0, 400, "Arial")}) {
    EXPECT_EQ(SpecFromFont(FontFromSpec(spec), spec), spec) << FaceName(spec);
  }
  // A font chosen in a dialog: its own size, weight and face; the rest from the description.
  QFont chosen(QStringLiteral("DejaVu Serif"));
  chosen.setPixelSize(18);
  chosen.setWeight(QFont::DemiBold);
  chosen.setItalic(true);
  const FontSpec base = Spec(30, 17, 700, "Courier New");
  const FontSpec spec = SpecFromFont(chosen, base);
  EXPECT_EQ(spec.lfHeight, -18);
  EXPECT_EQ(spec.lfWidth, 0);
  EXPECT_EQ(spec.lfWeight, 600);
  EXPECT_EQ(spec.lfItalic, 1);
  EXPECT_EQ(FaceName(spec), "DejaVu Serif");
  EXPECT_EQ(spec.lfCharSet, 1);
  // The dialog font keeps its face name.
  QFont gui = FontFromSpec(DefaultGuiFont());
  gui.setPixelSize(14);
  EXPECT_EQ(FaceName(SpecFromFont(gui, DefaultGuiFont())), "MS Shell Dlg");
}

TEST(FontCache, OneFontPerDescription) {
  FontCache cache;
  const FontSpec spec = Spec(-20, 0, 700, "Courier New");
  EXPECT_EQ(cache.Get(spec), FontFromSpec(spec));
  EXPECT_EQ(cache.Get(spec).pixelSize(), 20);
  EXPECT_EQ(cache.Get(Spec(-30, 0, 700, "Courier New")).pixelSize(), 30);
}

}  // namespace
}  // namespace rasterbok

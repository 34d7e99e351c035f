#include "ui/font_spec.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace rasterbok {
namespace {

FontSpec Description(int height, int width, int weight, const char* face) {
  FontSpec description;
  description.lfHeight = height;
  description.lfWidth = width;
  description.lfWeight = weight;
  description.lfCharSet = 1;
  SetFaceName(description, face);
  return description;
}

TEST(FontSpecToQFont, HeightsWidthsAndStyle) {
#ifdef _WIN32
  GTEST_SKIP() << "the widths are those of Linux's fonts; Qt's offscreen platform under Wine has not those of Windows";
#endif
  const QFont pixels = FontFromSpec(Description(-20, 0, 700, "Courier New"));
  EXPECT_EQ(pixels.pixelSize(), 20);
  EXPECT_EQ(pixels.weight(), QFont::Bold);
  EXPECT_EQ(pixels.family(), QStringLiteral("Courier New"));

  // A positive height is the character cell: ascent plus descent.
  EXPECT_NEAR(QFontMetrics(FontFromSpec(Description(30, 0, 400, "Arial"))).height(), 30, 1);
  // A width stretches the font to that average character width.
  EXPECT_NEAR(QFontMetrics(FontFromSpec(Description(-24, 8, 400, "Courier New"))).averageCharWidth(), 8, 1);
  EXPECT_NEAR(QFontMetrics(FontFromSpec(Description(-24, 25, 400, "Courier New"))).averageCharWidth(), 25, 1);

  FontSpec styled = Description(-12, 0, 0, "Arial");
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
  for (const FontSpec& description : {DefaultGuiFont(), Description(30, 17, 700, "Courier New"), Description(-15, 0, 400, "Arial")}) {
    EXPECT_EQ(SpecFromFont(FontFromSpec(description), description), description) << FaceName(description);
  }
  // A font chosen in a dialog: its own size, weight and face; the rest from the description.
  QFont chosen(QStringLiteral("DejaVu Serif"));
  chosen.setPixelSize(18);
  chosen.setWeight(QFont::DemiBold);
  chosen.setItalic(true);
  const FontSpec base = Description(30, 17, 700, "Courier New");
  const FontSpec description = SpecFromFont(chosen, base);
  EXPECT_EQ(description.lfHeight, -18);
  EXPECT_EQ(description.lfWidth, 0);
  EXPECT_EQ(description.lfWeight, 600);
  EXPECT_EQ(description.lfItalic, 1);
  EXPECT_EQ(FaceName(description), "DejaVu Serif");
  EXPECT_EQ(description.lfCharSet, 1);
  // The dialog font keeps its face name.
  QFont gui = FontFromSpec(DefaultGuiFont());
  gui.setPixelSize(14);
  EXPECT_EQ(FaceName(SpecFromFont(gui, DefaultGuiFont())), "MS Shell Dlg");
}

TEST(FontCache, OneFontPerDescription) {
  FontCache cache;
  const FontSpec description = Description(-20, 0, 700, "Courier New");
  EXPECT_EQ(cache.Get(description), FontFromSpec(description));
  EXPECT_EQ(cache.Get(description).pixelSize(), 20);
  EXPECT_EQ(cache.Get(Description(-30, 0, 700, "Courier New")).pixelSize(), 30);
}

}  // namespace
}  // namespace rasterbok

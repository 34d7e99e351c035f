/*
 * Builds a Qt font by setting the plain attributes first and then correcting height and width
 * against measured metrics. The way back starts from a base description and overwrites the fields
 * Qt knows, after testing whether the font is just what the base would give. FontCache stores the
 * results of the forward conversion, so the measuring is done once per stored description.
 */
#include "ui/font_spec.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "platform/ansi_text.h"

namespace rasterbok {
namespace {

constexpr int DefaultPixelHeight = 12;
const QString SansSerifFamily = QStringLiteral("Sans Serif");

bool IsDialogFace(const std::string& face) {
  return face.empty() || face == "MS Shell Dlg" || face == "MS Shell Dlg 2" || face == "MS Sans Serif";
}

QString QtFamily(const std::string& face) {
  return IsDialogFace(face) ? SansSerifFamily : QString::fromStdString(AnsiToUtf8(face));
}

QFont::StyleHint HintOf(std::uint8_t pitchAndFamily, const std::string& face) {
  if (IsDialogFace(face)) return QFont::SansSerif;
  // The upper four bits hold the family and the lower ones the pitch, so 0x12 counts as 0x10.
  switch (pitchAndFamily & 0xF0) {
    case 0x10: return QFont::Serif;       // FF_ROMAN
    case 0x20: return QFont::SansSerif;   // FF_SWISS
    case 0x30: return QFont::TypeWriter;  // FF_MODERN
    case 0x40: return QFont::Cursive;     // FF_SCRIPT
    case 0x50: return QFont::Decorative;  // FF_DECORATIVE
    default: break;
  }
  return QFont::AnyStyle;
}

int ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchY()))) : 96;
}

}  // namespace

QFont FontFromSpec(const FontSpec& description) {
  const std::string face = FaceName(description);
  QFont font(QtFamily(face));
  font.setStyleHint(HintOf(description.lfPitchAndFamily, face));
  font.setWeight(description.lfWeight <= 0 ? QFont::Normal : static_cast<QFont::Weight>(std::clamp(description.lfWeight, 1, 1000)));
  font.setItalic(description.lfItalic != 0);
  font.setUnderline(description.lfUnderline != 0);
  font.setStrikeOut(description.lfStrikeOut != 0);

  const std::int64_t height = description.lfHeight;
  // Worked out in 64 bits, where negating the lowest 32-bit value cannot overflow.
  const int pixels = static_cast<int>(std::clamp<std::int64_t>(height < 0 ? -height : height, 1, 32767));
  font.setPixelSize(height == 0 ? DefaultPixelHeight : pixels);
  if (height > 0) {
    // A cell height: shrink the em size until ascent plus descent is that height.
    const int cell = QFontMetrics(font).height();
    // Asked for a cell of 20, a font that measures 23 at 20 pixels is set to 20 * 20 / 23, rounded
    // to 17.
    if (cell > 0 && cell != pixels) font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(pixels) * pixels / cell))));
  }
  if (description.lfWidth != 0) {
    const int average = QFontMetrics(font).averageCharWidth();
    const std::int64_t wanted = std::abs(static_cast<std::int64_t>(description.lfWidth));
    // A percentage: a wanted width of 9 against an average of 6 gives 150. The size must be final
    // by now, since the average depends on it.
    if (average > 0) font.setStretch(static_cast<int>(std::clamp<std::int64_t>(wanted * 100 / average, 1, 4000)));
  }
  return font;
}

FontSpec SpecFromFont(const QFont& font, const FontSpec& base) {
  // Without this a cell height in base would come back as an em size.
  if (font == FontFromSpec(base)) return base;
  FontSpec description = base;
  // A font set in points reports no pixel size; 12 points at 96 dpi become 16 pixels.
  const int pixels = font.pixelSize() > 0 ? font.pixelSize()
                                          : static_cast<int>(std::lround(font.pointSizeF() * ScreenDpi() / 72.0));
  description.lfHeight = -std::max(1, pixels);
  description.lfWidth = 0;
  if (font.stretch() != QFont::AnyStretch && font.stretch() != QFont::Unstretched) {
    description.lfWidth = QFontMetrics(font).averageCharWidth();
  }
  description.lfWeight = font.weight();
  description.lfItalic = font.italic() ? 1 : 0;
  description.lfUnderline = font.underline() ? 1 : 0;
  description.lfStrikeOut = font.strikeOut() ? 1 : 0;
  // Written only when the family differs, so that a dialog face such as "MS Shell Dlg" is not
  // replaced by the family that stands in for it.
  if (font.family() != QtFamily(FaceName(base))) SetFaceName(description, Utf8ToAnsi(font.family().toStdString()));
  return description;
}

QFont FontCache::Get(const FontSpec& description) {
  for (const auto& [key, font] : fonts_) {
    if (key == description) return font;
  }
  // Descriptions change rarely (the settings dialog); keep the cache small all the same.
  if (fonts_.size() >= 32) fonts_.clear();
  fonts_.emplace_back(description, FontFromSpec(description));
  return fonts_.back().second;
}

}  // namespace rasterbok

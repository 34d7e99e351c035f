// The one conversion between the program's font descriptions (FontSpec, the LOGFONTA fields the
// settings file keeps) and Qt fonts.
//
// lfHeight < 0: the characters' pixel height (the em size); > 0: the cell height (ascent plus
// descent); 0: a default of 12 pixels. lfWidth other than 0: the font is stretched until its
// average character width is |lfWidth|. Weight, italic, underline, strike-out and the face name
// carry over; the dialog faces "MS Shell Dlg", "MS Shell Dlg 2" and "MS Sans Serif" show in the
// system's sans-serif font. Escapement, orientation, character set, precision and quality have
// no Qt counterpart and are kept only in the description.
#pragma once

#include <QFont>

#include <vector>

#include "engine/settings.h"

namespace rasterbok {

QFont FontFromSpec(const FontSpec& description);

// The description of a Qt font (as a font dialog returns it). Fields Qt does not know come from
// base; a font that is exactly FontFromSpec(base) gives base back unchanged.
FontSpec SpecFromFont(const QFont& font, const FontSpec& base = FontSpec{});

// Fonts made once per description: painting asks for the same five fonts at every paint.
class FontCache {
 public:
  // A copy: Qt fonts are shared values, and the cache may grow while the copy is in use.
  QFont Get(const FontSpec& description);

 private:
  std::vector<std::pair<FontSpec, QFont>> fonts_;
};

}  // namespace rasterbok

// The program's version text, as the main window shows it under the board and the installer
// names it in its messages.
#pragma once

namespace rasterbok {

inline constexpr char VersionText[] = "Versie: 13 maart 2026";

}  // namespace rasterbok

// Where a dialog was when it last closed, kept for the rest of the run (the turn entry dialog
// opens there again).
#pragma once

namespace rasterbok {

struct DialogPosition {
  bool remembered = false;  // false until the dialog first closes
  int x = 0;                // screen coordinates of the window's top-left corner, frame included
  int y = 0;
};

}  // namespace rasterbok

#include "engine/generator_state.h"

namespace rasterbok {

void ResetGrid(GeneratorState& generator) {
  generator.checksOnGrid = false;
  // Row by row without a test per cell: the analysis and every answer board start here.
  for (int row = 0; row < GridSize; ++row) {
    const LetterMask checks = row >= 1 && row <= BoardSize ? AnyLetter : 0;
    for (GridCell& cell : generator.grid[row]) {
      cell.empty = 1;
      cell.rowCheck = checks;
      cell.columnCheck = checks;
    }
    for (const int border : {0, GridSize - 1}) {
      generator.grid[row][border].rowCheck = 0;
      generator.grid[row][border].columnCheck = 0;
    }
  }
}

}  // namespace rasterbok

#include "engine/generator_state.h"

namespace rasterbok {

void ResetGrid(GeneratorState& generator) {
  generator.checksOnGrid = false;
  for (int row = 0; row < GridSize; ++row) {
    for (int column = 0; column < GridSize; ++column) {
      GridCell& cell = generator.grid[row][column];
      const bool onBoard = row >= 1 && row <= 15 && column >= 1 && column <= 15;
      cell.empty = 1;
      cell.rowCheck = onBoard ? AnyLetter : 0;
      cell.columnCheck = onBoard ? AnyLetter : 0;
    }
  }
}

}  // namespace rasterbok

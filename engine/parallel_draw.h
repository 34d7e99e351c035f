// The optimised draw's loops on the threads of a pool, with the results of the one-by-one loops
// in every detail (engine/optimised_draw.h). Inside the engine only: ChooseRack decides when the
// loops run here.
#pragma once

#include "engine/game_state.h"
#include "engine/optimised_draw.h"
#include "engine/settings.h"
#include "engine/work_pool.h"

namespace rasterbok {

// ChooseRack's loops on the pool's threads (at least two).
RackChoice ChooseRackOnThreads(GameState& state, const Settings& settings, int turn, DrawThreadPool& pool,
                               const ChooseRackOptions& options);

}  // namespace rasterbok

// The optimised draw's loops on the threads of a pool, with the results of the one-by-one loops
// in every detail (engine/optimised_draw.h). Inside the engine only: ChooseRack decides when the
// loops run here.
#pragma once

#include "engine/game_state.h"
#include "engine/optimised_draw.h"
#include "engine/rack_loops.h"
#include "engine/settings.h"
#include "engine/work_pool.h"

namespace rasterbok {

// Where the loops on threads take over from the one-by-one loops: after choice.loopsDone loops,
// with the keeper's decisions so far (none at the start).
struct LoopsSoFar {
  RackChoice choice;
  RackKeeper keeper;
};

// ChooseRack's loops on `workers` of the pool's threads (at least two), from where soFar left them:
// state and its generator as those loops left them.
RackChoice ChooseRackOnThreads(GameState& state, const Settings& settings, int turn, DrawThreadPool& pool, int workers,
                               const ChooseRackOptions& options, const LoopsSoFar& soFar);

}  // namespace rasterbok

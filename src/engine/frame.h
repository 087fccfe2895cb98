// The frame contract every state's frame function follows: one clear, at most one update
// step when gMsPerFrame milliseconds have passed since the last one fell due, then the music
// service, the drawn scene and the present on every pass.
#pragma once
#include <cstdint>

#include "engine/input.h"

extern uint32_t gLastFrameTick;
// The current state's frame function, called once per loop pass.
extern void (*gSystemFrameFn)();
// No state and no step taken: as a new process has them.
void ClearFrameState();

// Clears the target (black unless a state has a colour of its own). Returns true when an update
// step is due, moving gLastFrameTick on to the time it fell due (to now when it is more than a
// step late).
bool BeginFrame(uint32_t clearColour = 0xFF000000u);
// The common start and end of an update step: the sprite walk, then (after the state's own
// logic) the input poll and the device check.
// withDepth: the intro and extro move their sprites in z as well.
void BeginUpdateStep(bool withDepth = false);
// worldStep: the world's step the update made (for the input poll), kNoWorldStep outside the
// world.
void EndUpdateStep(uint32_t worldStep = kNoWorldStep);
// Music service, the scene and Present. The scene is drawScene's when a state has one of its
// own (it opens and closes the scene itself), else the main sprite list between BeginScene
// and EndScene.
void FinishFrame(void (*drawScene)() = nullptr);

// The intro state, first after start-up: text lines of the "[INTRO]" section, a twisting tunnel
// of rings, flares with white flashes and the title model flying in while the music changes
// from the intro's track to the title's; then the title menus.
#pragma once
#include <cstdint>

struct SpriteNode;

// The update counter of the scripted scenes, shared with the extro.
extern int32_t gSequenceFrame;
extern uint32_t gIntroScriptRunning;   // 0xFFFFFFFF while the script runs, 0 after it ended
extern uint32_t gIntroTextLine;        // the "[INTRO]" section's line (0 when missing)
// The tunnel's twist, shared with the extro: the z angle of each new ring, and its change.
extern uint16_t gTunnelAngle;
extern int16_t gTunnelSpin;
extern float gTunnelRingAlpha;         // alpha of the next ring while the tunnel fades in
extern SpriteNode* gIntroTitleSprite;  // the title model, from its entry until it fades or the intro ends
// The scenes' counter, the script's state, the tunnel's twist and the title sprite as a new
// process has them.
void ClearIntroState();

// Bytes of the title track the main stream has decoded when the script ends.
constexpr uint32_t kIntroEndDecodedBytes = 10402688;
// The step at which the stream reaches that count at the track's pace (the prepared 524,288
// bytes at the hand-over of step 900, then 88,200 a second, 5,600 updates of 20 ms): the script
// ends there when no stream can count, so the intro still ends without sound or its track.
constexpr int32_t kIntroSilentEndStep = 6500;
// Updates of the final scene before the title menus.
constexpr int32_t kIntroFinalSceneSteps = 400;
// On the first run of the program the skip keys wait until the title has come in.
constexpr int32_t kIntroFirstRunSkipAfter = 900;

void EnterIntro();
void RunIntroFrame();
void StepIntroTimeline();
// The tunnel's twist after a flare or a ring: a quarter of the time it turns 512 further one
// way or the other, never beyond 4096 either way. percent draws a number 0..99.
void TwistTunnel(int32_t (*percent)());

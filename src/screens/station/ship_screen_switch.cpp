#include "screens/station/ship_screen_switch.h"

#include "engine/frame.h"
#include "engine/input.h"
#include "flight/arcade.h"
#include "flight/flight_frame.h"
#include "galaxy/player_state.h"

void EnterShipScreen() {
  // Back to flight as the return from the screens leaves it: the key that asked is not newly
  // pressed there, and the next pass runs an update at once.
  PollInput();
  gSystemFrameFn = gPlayerState.gameMode == kGameModeArcade ? RunArcadeFrame : RunFlightFrame;
  gLastFrameTick = 0;
}

#include "galaxy/player_state.h"

PlayerState gPlayerState;

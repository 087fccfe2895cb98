// The title state: the title menus over the cockpit backdrop while the title music plays.
#pragma once

// Opens the main menu with a white flash: from the intro, the extro, or quitting a game from
// flight or the ship screens (whatever is left of the game goes). Idempotent within an
// update: a second call before the title has run an update does nothing.
void EnterTitle();
// The end of a career: everything the game left goes, and the graveyard list opens with the
// dead pilot's own grave over it.
void ReturnToTitleAfterGame();
// The title's frame function (through gSystemFrameFn).
void RunTitleFrame();

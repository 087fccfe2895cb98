// Keldravin: the process entry. Everything the game shows or plays lies in folders beside the
// executable and is read through relative paths, so the game runs from its own folder.
#include "shell/app_shell.h"

int main() { return RunGame(PlatformBackend::Sdl); }

// The title state. For now the return to it at the end of a career.
#pragma once

// Disposes of everything the finished game left (the flight scene, ships, shots, the galaxy).
// Until the title menus are built the game goes on to the intro, which leads to them.
void ReturnToTitleAfterGame();

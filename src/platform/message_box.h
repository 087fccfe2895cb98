// Error message boxes. Each is captioned "Error" with the error icon and an OK button; where
// no display can show one, the text goes to standard error. After a box the mouse is acquired
// again (when the input devices exist).
#pragma once
#include <string>
#include <vector>

void ShowErrorBox(const char* text);

// Every text shown since the last clear, in order (tests read what the player was told).
const std::vector<std::string>& ShownErrorBoxes();
void ClearShownErrorBoxes();

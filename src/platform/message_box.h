// Error message boxes. Each is captioned "Error" with the error icon and an OK button; where
// no display can show one, the text goes to standard error.
#pragma once
#include <string>
#include <vector>

void ShowErrorBox(const char* text);

// Every text shown since the last clear, in order (tests read what the player was told).
const std::vector<std::string>& ShownErrorBoxes();
void ClearShownErrorBoxes();

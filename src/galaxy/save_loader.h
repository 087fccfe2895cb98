// Loading a saved game: the whole world replaced by a file's contents, the career resumed
// where it was saved.
#pragma once

struct UiSystem;

// The action of the load page's rows: the focused row's saved game.
void LoadSavedGame(UiSystem* ui);

// The extro state: the closing credits, chosen from the title's main menu.
#pragma once

struct UiSystem;

// The main menu's action; the argument is not used.
void EnterExtro(UiSystem* ui);

// The intro state: the opening scene and its music, first state after start-up.
#pragma once

void EnterIntro();
void RunIntroFrame();

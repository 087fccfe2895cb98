// The per-update pass over the main sprite list: dead nodes are recycled, the others move.
#pragma once

void UpdateSpriteList();

// Contact between the objects of the sector: overlapping bodies are pushed apart by an impulse
// weighted by their sizes and both take damage by the strength of the impact.
#pragma once

// Once per update after the shots: every pair of objects of gShipList with different tags whose
// bodies overlap, each pair once (the higher id first), in list order.
void ResolveShipCollisions();

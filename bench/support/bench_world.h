// The game world the flight and galaxy benchmarks stand on, without a device: the shipped
// texts, the name lists, the random tables and the item and hull catalogues.
#pragma once

// Loads it all once; false when Data/Text0.txt is found neither in the game folder nor here.
bool LoadBenchWorld();
// The ship screens without a device (SetUpHeadlessShipScreens) after LoadBenchWorld, their
// fonts read from the folder the texts came from: a benchmark run from another folder draws
// its pages with their glyphs.
void SetUpBenchShipScreens();
// No device here: every model slot counts as loaded (4 vertices) so that ships, shots and the
// HUD get their sprites; with textures, each slot a texture id of its own as well.
void MarkModelsLoaded(bool withTextures);
// The world of the benchmarks that fly, once: LoadBenchWorld, the models counted as loaded
// (MarkModelsLoaded) and nobody wanted. False when the world did not load.
bool LoadBenchFlightWorld(bool withTextures);

// The frame function of normal flight: at most one world update per pass when msperframe
// milliseconds have gone by (ships, galaxy traffic, prices, HUD, shots, collisions, the game-
// over countdown of flight/combat/game_over.h, input), then on every pass the music, the scene
// drawn through the flight camera, and the present.
#pragma once

struct ShipRecord;

// The one pass every flight state runs (normal flight, arcade, the welcome popup over the
// standing world): at most one update, the state's step between the engine's update start and
// end, then the engine's frame end with the state's scene.
struct FlightPass {
  // The state's own part of an update; false when flight ended in it (the game over's return
  // to the title), and then the pass neither opens the ship screens nor draws the flight
  // that has gone.
  bool (*step)();
  // The world lives: the game tick counts the update and a dock request opens the ship
  // screens at its end. The welcome popup holds the world still.
  bool worldRuns;
  // Opens, draws and closes the scene.
  void (*drawScene)();
};
void RunFlightPass(const FlightPass& pass);

void RunFlightFrame();
// The view 22.5 degrees tilted, centred 16 updates ahead of the player's ship, and the
// listener at the ship; both stay as they were while there is no player's ship.
void UpdateCameraFromPlayerShip();
// The fixed view the hyper map's plane is drawn with: tilted 45 degrees, 9 units away.
void SetMapView();

// The scene of a flight frame: with the hyper map open the scene and the map over it (the
// ship view put back for the next frame), else the scene through the ship view.
void DrawFlightScene();

// Steps of the world update that the arcade frame runs too.
// Every ship's controller, in list order, by its controller field. beforeComputerPilot, when
// given, runs on each computer-piloted ship just before its pilot (the arcade's self-repair).
// True when a computer-piloted ship was met.
bool RunShipControllers(void (*beforeComputerPilot)(ShipRecord*) = nullptr);
// The simulation walk: each ship's step names the ship to step next; null ends the walk.
void RunShipSimulation();

// The switch from flight to the ship screens and back, and the ship screens' own frame. The
// flight scene waits parked and silent under the screens and resumes as it stood.
#pragma once

struct ShipRecord;
struct UiSystem;

// Opens the ship screens on gShipUi's shown ship, docked at its station or in space. Does
// nothing while they are open already: a second park would lose the flight scene.
void EnterShipScreen();
// Back to flight (or arcade flight) as the screens found it. Does nothing unless the ship
// screens are open, so no way out can run twice.
void ReturnToFlight();
void RunShipScreenFrame();

// The first pilotless craft that can still be crewed from the screens (someone aboard it, or a
// spare hand of the ship and a berth for them), or null: such a craft keeps the ship screens
// from being left. A craft nobody can be put aboard does not, and stays in the hangar.
ShipRecord* FirstCraftAwaitingPilot(const ShipRecord* ship);
// The ship screens' galaxy map (the framework's map keys and the ship page's map button).
void OpenShipScreenMap(UiSystem* ui);
void CloseShipScreenMap(UiSystem* ui);
void UpdateShipScreenMap(UiSystem* ui);
void ToggleShipScreenMapLegend(UiSystem* ui);

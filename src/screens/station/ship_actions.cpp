#include "screens/station/ship_actions.h"

// Stand-ins until the docked services arrive (see the header); the ways out of the screens
// are in ship_screen_exits.cpp, the cargo trade in cargo_trade.cpp,
// the passengers and prisoners in passenger_services.cpp, the missions and the most wanted in
// mission_services.cpp, the fines in fine_payment.cpp.
void EjectPerson(UiSystem*) {}
void DismissCrewMember(UiSystem*) {}
void AssignCrewMember(UiSystem*) {}
void RelieveCrewMember(UiSystem*) {}
void HealCrewMember(UiSystem*) {}
void SelectHangarCraft(UiSystem*) {}
void AssignHangarCraftCrew(UiSystem*) {}
void RelieveHangarCraftCrew(UiSystem*) {}
void MoveCrewToMotherShip(UiSystem*) {}
void TransferCrewToHangarCraft(UiSystem*) {}
void HireCrewMember(UiSystem*) {}
void FitUpgradeFromList(UiSystem*) {}
void RemoveUpgradeFromList(UiSystem*) {}
void FitUpgrade(UiSystem*) {}
void RemoveUpgrade(UiSystem*) {}
void RepairUpgrade(UiSystem*) {}
void BuyShip(UiSystem*) {}
void BuyHangarCraft(UiSystem*) {}
void SellHangarCraft(UiSystem*) {}
void SaveGame(UiSystem*) {}

// The callbacks of the ship screens' buttons, each given gShipUi; each lives in the file of
// the service it belongs to: ship_screen_exits beside this header, and in services/
// crew_services, cargo_trade, passenger_services, outfitting, ship_purchase, mission_services,
// fine_payment, save_game_action.
#pragma once

struct UiSystem;

// Leaving and the pages of the ship screens themselves.
void ExitShipScreen(UiSystem* ui);
void ExecuteLaunchSequence(UiSystem* ui);
void ToggleShipScreenHyperMap(UiSystem* ui);
void EndCareerAfterFinesRoll(UiSystem* ui);
void QuitToTitleFromShipScreen(UiSystem* ui);
// Crew and passengers.
void EjectPerson(UiSystem* ui);
void DismissCrewMember(UiSystem* ui);
void AssignCrewMember(UiSystem* ui);
void RelieveCrewMember(UiSystem* ui);
void HealCrewMember(UiSystem* ui);
void SelectHangarCraft(UiSystem* ui);
void AssignHangarCraftCrew(UiSystem* ui);
void RelieveHangarCraftCrew(UiSystem* ui);
void MoveCrewToMotherShip(UiSystem* ui);
void TransferCrewToHangarCraft(UiSystem* ui);
void HireCrewMember(UiSystem* ui);
void ImprisonPassenger(UiSystem* ui);
void LiberatePassenger(UiSystem* ui);
void SurrenderPassengerToPolice(UiSystem* ui);
void SurrenderPassengerToPirates(UiSystem* ui);
// Trade and outfitting.
void BuyCargoUnit(UiSystem* ui);
void SellCargoUnit(UiSystem* ui);
void JettisonCargo(UiSystem* ui);
void FitUpgradeFromList(UiSystem* ui);
void RemoveUpgradeFromList(UiSystem* ui);
void FitUpgrade(UiSystem* ui);
void RemoveUpgrade(UiSystem* ui);
void RepairUpgrade(UiSystem* ui);
void BuyShip(UiSystem* ui);
void BuyHangarCraft(UiSystem* ui);
void SellHangarCraft(UiSystem* ui);
// Missions, the most wanted and fines; saving is in save_game_action.cpp.
void AcceptMission(UiSystem* ui);
void TrackMostWanted(UiSystem* ui);
void FinishMission(UiSystem* ui);
void PayFines(UiSystem* ui);
void SaveGame(UiSystem* ui);

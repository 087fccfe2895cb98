// Every overlay window and message box of the ship screens and of the title, opened over the
// page it opens from in the whole program (null backend, every model loaded), covers that page
// as the list is drawn: the roads to them are read off the screen definitions (every button or
// row that opens an overlay or swaps one popup for another, a message over each page and each
// popup) and the windows code opens itself are added by hand, so a window added later is not
// missed. See support/window_layers.h for what covering means.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/sprite_lists.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/flight_frame.h"
#include "flight/hud/hud_models.h"
#include "galaxy/hyper_map.h"
#include "galaxy/sector_grid.h"
#include "platform/graphics_null.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_windows.h"
#include "screens/title_state.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "shell/ship_screens_fixture.h"
#include "support/window_layers.h"

namespace {

// One way onto the screen: a page drawn as a state's entry draws it, then windows opened over
// it (overlays), swapped in for the top one (close and open), or put over it by hand as some
// states' entries do; a message shown last when the key is set.
struct Road {
  enum Step { Open, Swap, ByHand };
  uint32_t page = 0;
  std::vector<std::pair<Step, uint32_t>> steps;
  const char* message = nullptr;

  std::string Name() const {
    std::string s = "page " + std::to_string(page);
    for (const auto& [step, w] : steps) s += (step == Open ? ", open " : step == Swap ? ", swap for " : ", by hand ") + std::to_string(w);
    if (message) s += std::string(", message ") + message;
    return s;
  }
  // The windows left on screen, bottom first.
  std::vector<uint32_t> Stack() const {
    std::vector<uint32_t> v{page};
    for (const auto& [step, w] : steps) {
      if (step == Swap) v.pop_back();
      v.push_back(w);
    }
    if (message) v.push_back(0);
    return v;
  }
};

bool Opens(UiActionKind kind, const UiArgument& a, UiActionKind wanted, uint32_t* window) {
  if (kind != wanted || a.window == 0 || a.window >= kUiWindowCount) return false;
  *window = a.window;
  return true;
}

// The windows an element of the window leads to by an action of the kind.
std::vector<uint32_t> Targets(const UiSystem& ui, uint32_t w, UiActionKind kind) {
  std::vector<uint32_t> out;
  for (const UiElement& e : ui.windows[w].elements) {
    if (!e.active) continue;
    uint32_t t = 0;
    for (const auto& [k, a] : {std::pair{e.leftAction, e.leftArgument}, std::pair{e.enterAction, e.enterArgument},
                               std::pair{e.rightAction, e.rightArgument}})
      if (Opens(k, a, kind, &t) && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  }
  return out;
}

// Every road of a system: from each page, each overlay its elements open, each popup those
// swap in, and each window opened from code (extra), with and without a message over the top.
std::vector<Road> RoadsOf(const UiSystem& ui, const std::vector<uint32_t>& pages, const std::vector<Road>& extra,
                          const char* messageKey) {
  std::vector<Road> roads;
  for (uint32_t p : pages) {
    roads.push_back(Road{p, {}, nullptr});
    for (uint32_t o : Targets(ui, p, kUiActionOpenOverlay)) {
      roads.push_back(Road{p, {{Road::Open, o}}, nullptr});
      for (uint32_t s : Targets(ui, o, kUiActionCloseAndOpen)) roads.push_back(Road{p, {{Road::Open, o}, {Road::Swap, s}}, nullptr});
    }
  }
  roads.insert(roads.end(), extra.begin(), extra.end());
  const size_t plain = roads.size();
  for (size_t i = 0; i < plain; ++i) {
    Road r = roads[i];
    if (r.Stack().back() == 0) continue;   // a message box of window 0 already
    r.message = messageKey;
    roads.push_back(r);
  }
  return roads;
}

// Takes every window's sprites off the list, then goes the road.
void Go(UiSystem* ui, const Road& r) {
  for (uint32_t tag = 100; tag <= kUiDisplacedElementTag; ++tag)
    if (UiWindowOfTag(tag) < kUiWindowCount) RemoveSpritesByTag(tag);
  ResetUiWindowStack(ui);
  ui->currentWindow = ui->previousWindow = r.page;
  // A list page's popups find their entry through the focused row.
  UiWindow& page = ui->windows[r.page];
  UpdateWindowListRows(ui);
  for (uint32_t e = 0; e < kUiElementCount; ++e)
    if (page.elements[e].listRow && page.elements[e].inUse) {
      page.focus = e;
      break;
    }
  DrawCurrentWindow(ui);
  for (const auto& [step, w] : r.steps) {
    if (step == Road::Open) OpenWindow(ui, w);
    if (step == Road::Swap) CloseAndOpenWindow(ui, w);
    if (step == Road::ByHand) {
      ui->previousWindow = ui->currentWindow;
      ui->currentWindow = w;
      DrawCurrentWindow(ui);
    }
  }
  if (r.message) ShowMessage(ui, r.message, 1, 0, 0);
}

std::vector<uint32_t> WindowsWithBackground(const UiSystem& ui, uint32_t slot, uint32_t from, uint32_t to) {
  std::vector<uint32_t> v;
  for (uint32_t w = from; w < to; ++w)
    if (ui.windows[w].background == &gEngine.models[slot]) v.push_back(w);
  return v;
}

TEST_F(ShipScreensFlow, EveryOverlayOfTheShipScreensCoversThePageItOpensOver) {
  StartInFlight();
  DockInFlight();
  if (HasFatalFailure()) return;
  UiSystem* ui = &gShipUi;
  const std::vector<uint32_t> pages = WindowsWithBackground(*ui, kUiPageBackgroundSlot, 1, kUiWindowCount);
  ASSERT_EQ(pages.size(), 16u);
  // Opened by the services themselves: the fines roll in place of the legal status popup.
  const std::vector<Road> extra = {
      Road{kStationPage, {{Road::Open, kLegalStatusPopup}, {Road::Swap, kFinesRollMessage}}, nullptr},
  };
  const std::vector<Road> roads = RoadsOf(*ui, pages, extra, "[BUY SHIP]");
  // Every popup and message box of the screens lies on some road.
  std::vector<uint32_t> reached;
  for (const Road& r : roads)
    for (uint32_t w : r.Stack()) reached.push_back(w);
  for (uint32_t w = 0; w < kShipWindowCount; ++w)
    EXPECT_NE(std::find(reached.begin(), reached.end(), w), reached.end()) << "no road reaches window " << w;
  EXPECT_GT(roads.size(), 70u);
  for (const Road& r : roads) {
    Go(ui, r);
    ExpectStackCovers(r.Stack(), r.Name());
  }
}

TEST_F(WholeProgramTest, EveryOverlayOfTheTitleCoversThePageItOpensOver) {
  StartProgram("firstrun=false\r\n");
  ASSERT_TRUE(started);
  EnterTitle();
  UiSystem* ui = &gTitleUi;
  std::vector<uint32_t> pages;
  for (uint32_t w = 1; w < kUiWindowCount; ++w)
    if (ui->windows[w].background == nullptr && ui->windows[w].elements[0].active) pages.push_back(w);
  ASSERT_GE(pages.size(), 10u);
  // Opened from code: the random character's message over the character page, and the last
  // game's grave put over the graveyard by hand when a career ends.
  const std::vector<Road> extra = {
      Road{kTitleCharacterWindow, {{Road::Open, kTitleRandomCharacterWindow}}, nullptr},
      Road{kTitleGraveyardWindow, {{Road::ByHand, kTitleOwnGraveWindow}}, nullptr},
  };
  const std::vector<Road> roads = RoadsOf(*ui, pages, extra, "[CHEATS]");
  std::vector<uint32_t> reached;
  for (const Road& r : roads)
    for (uint32_t w : r.Stack()) reached.push_back(w);
  for (uint32_t w : {kTitleMessageWindow, kTitleRandomCharacterWindow, kTitleGraveWindow, kTitleOwnGraveWindow})
    EXPECT_NE(std::find(reached.begin(), reached.end(), w), reached.end()) << "no road reaches window " << w;
  for (const Road& r : roads) {
    Go(ui, r);
    ExpectStackCovers(r.Stack(), r.Name());
  }
}

}  // namespace

namespace {

// The draws of the frame the recording holds, each by the texture bound for it.
std::vector<const void*> DrawnTextures() {
  std::vector<const void*> drawn;
  const void* bound = nullptr;
  for (const GfxCall& c : GfxCalls()) {
    if (c.op == GfxOp::SetTexture && c.a == 0) bound = c.object;
    if (c.op == GfxOp::DrawPrimitive) drawn.push_back(bound);
  }
  return drawn;
}

// The draws of the map's sprites but its pointer, in the list's order: one run of draws.
std::vector<const void*>::const_iterator MapRunEnd(const std::vector<const void*>& drawn) {
  std::vector<const void*> map;
  for (const SpriteNode* n = gEngine.mapSprites; n; n = n->next)
    if (n->tag != kMapCursorTag) map.push_back(n->model->texture);
  EXPECT_FALSE(map.empty()) << "the map has no sprites";
  const auto run = std::search(drawn.begin(), drawn.end(), map.begin(), map.end());
  EXPECT_NE(run, drawn.end()) << "the map's sprites are not drawn in one run";
  return run == drawn.end() ? run : run + static_cast<std::ptrdiff_t>(map.size());
}

// The galaxy map lies over the screen: its pointer stands over its cells, the ship screens'
// cursor (standing still meanwhile) is not drawn under them, and in flight the target's name in
// the top left corner stands over them too.
TEST_F(ShipScreensFlow, TheMapsPointerAndTheTargetsNameStandOverTheGalaxyMap) {
  StartInFlight();
  if (HasFatalFailure()) return;
  ToggleHyperMap(player, gSectors);
  ASSERT_TRUE(gHyperMap.open);
  ASSERT_NE(gHyperMap.cursor, nullptr);
  // A line of the target's name, as the HUD writes it, in a look of its own.
  const ModelRecord* name = &gEngine.models[kUiPageBackgroundSlot];
  ASSERT_NE(AddSprite(&gEngine.models[kUiPageBackgroundSlot], kTargetTextTag), nullptr);
  GfxSetCallRecording(true);
  GfxClearCalls();
  DrawFlightScene();
  {
    const std::vector<const void*> drawn = DrawnTextures();
    const auto end = MapRunEnd(drawn);
    EXPECT_NE(std::find(end, drawn.end(), name->texture), drawn.end()) << "the target's name is not drawn over the map";
    EXPECT_NE(std::find(end, drawn.end(), gHyperMap.cursor->model->texture), drawn.end())
        << "the map's pointer is not drawn over its cells";
  }
  RemoveSpritesByTag(kTargetTextTag);
  ToggleHyperMap(player, gSectors);
  ASSERT_FALSE(gHyperMap.open);

  DockInFlight();
  if (HasFatalFailure()) return;
  ToggleShipScreenHyperMap(&gShipUi);
  ASSERT_EQ(gShipUi.inputState, kUiInputGalaxyMap);
  ASSERT_NE(gHyperMap.cursor, nullptr);
  GfxClearCalls();
  Passes(1);
  const std::vector<const void*> drawn = DrawnTextures();
  const auto end = MapRunEnd(drawn);
  // The pointer and the screens' cursor share their look: it is drawn once, after the map.
  const void* pointer = gHyperMap.cursor->model->texture;
  EXPECT_EQ(std::find(drawn.cbegin(), end, pointer), end) << "a cursor is drawn under the map's cells";
  EXPECT_EQ(std::count(end, drawn.cend(), pointer), 1) << "the map's pointer is not drawn once over its cells";
}

}  // namespace

// Each ship's own sound channels, on the null audio backend: every global slot holds a buffer
// marked with its slot number, so the samples a channel shares tell which slot it copies, and
// the mixer's play state shows what pause, resume and restore do.
#include "flight/ships/ship_sounds.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/sound.h"
#include "flight/flight_fixture.h"
#include "flight/ships/item_stacks.h"
#include "platform/audio_device.h"
#include "platform/byte_image.h"
#include "platform/null_backend.h"
#include "platform/window.h"

namespace {

// At two bytes a sample a full buffer is 4410 bytes. The positions the audio device reports are in
// bytes too, so the cursor checks below count two for each mixed frame.
constexpr uint32_t kFrames = 2205;   // a tenth of a second, mono

// Builds a silent but working sound system and four items with known sound numbers. A test fits
// the items to a ship, lets the ship sound calls run, then reads the marks to see what was copied
// or the device's status to see what plays.
class ShipSounds : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    PlatformInit(PlatformBackend::Null);
    SetNullBackendFailures(0);
    ASSERT_TRUE(CreateSoundSystem());
    ApplyEffectsVolume(4);
    gListenerPos[0] = gListenerPos[1] = 0.0f;
    // Slots 0 and 1 get no mark. The tests rely on slot 0 being empty, since an item whose stop
    // sound is 0 must end up without that channel.
    for (uint32_t i = 2; i < kSoundSlotCount; ++i) Mark(&gSoundSlots[i], i, kFrames);
    // Three turret mounts at least, so that two can be armed and the third shows that a mount
    // without a weapon stays silent.
    hull = FindHull([](const HullDef* h) { return h->turretCount >= 3; });
    ASSERT_NE(hull, nullptr);
    // Written into the hull that FindHull returned, which every ship of the test shares. SetUp
    // sets it again for each test, because one of them clears it.
    hull->sirenSound = 60;
    thruster = Item(kItemThruster, 20, 0, 0);
    beam = Item(kItemBeam, 21, 0, 0);
    // A weapon also uses the number after its own shot sound for its second shot channel: 25 for
    // the gun here and 33 for the turret. Those numbers are therefore left out of the other items.
    gun = Item(kItemForwardWeapon, 24, 22, 23);
    turret = Item(kItemTurretWeapon, 32, 30, 31);
  }
  // Takes things down in the reverse order of SetUp: ships and their channels first, then the
  // global buffers, the sound system, the platform and the base fixture. In the test without a
  // sound system the two middle releases run a second time.
  void TearDown() override {
    DeleteAllShips();
    ReleaseAllSoundSlots();
    ReleaseSoundSystem();
    PlatformShutdown();
    FlightFixture::TearDown();
  }
  // A global buffer whose every sample is the slot number.
  static void Mark(SoundSlot* slot, uint32_t index, uint32_t frames) {
    // The slot may already hold a buffer: the pause test marks slot 24 again with a shorter one.
    ReleaseSoundSlot(slot);
    slot->buffer = AudioCreateBuffer(frames * 2, 1);
    ASSERT_NE(slot->buffer, nullptr);
    void* data = nullptr;
    uint32_t bytes = 0;
    ASSERT_TRUE(AudioLockBuffer(slot->buffer, 0, frames * 2, &data, &bytes));
    // The lock reports bytes and the samples are 16 bits wide, hence half as many writes.
    for (uint32_t k = 0; k < bytes / 2; ++k) static_cast<int16_t*>(data)[k] = static_cast<int16_t>(index);
    AudioUnlockBuffer(slot->buffer);
  }
  // Which global slot the channel copies: 0 for no channel.
  static int32_t SourceOf(const SoundSlot& channel) {
    // Marks start at 2, so neither 0 for an absent channel nor -1 for a failed lock can be taken
    // for a slot number.
    if (!channel.buffer) return 0;
    void* data = nullptr;
    uint32_t bytes = 0;
    // Two bytes are one sample, and one is enough because every sample of a marked buffer is the
    // same.
    if (!AudioLockBuffer(channel.buffer, 0, 2, &data, &bytes)) return -1;
    const int32_t mark = *static_cast<int16_t*>(data);
    AudioUnlockBuffer(channel.buffer);
    return mark;
  }
  // An item of the type with its own sound numbers, so the channels can be told apart.
  ItemDef* Item(uint32_t type, uint32_t sound, uint32_t loop, uint32_t stop) {
    // A copy, so that the changed numbers never reach the item that ItemOfType found.
    items.push_back(*ItemOfType(type));
    ItemDef* i = &items.back();
    i->sound = sound;
    i->loopSound = loop;
    i->stopSound = stop;
    i->size = 0;
    // The size is read after the push, so the four items of SetUp get 90001 to 90004 and an item a
    // test adds starts at 90005.
    i->id = 90000 + static_cast<uint32_t>(items.size());
    return i;
  }
  // Runs the mixer for that many frames and drops the output, which has two samples a frame. This
  // is how the tests let time pass for playing sounds.
  static void Mix(uint32_t frames) {
    std::vector<int16_t> out(frames * 2);
    AudioMixInto(out.data(), frames);
  }
  HullDef* hull = nullptr;
  // A deque leaves its elements where they are when more are pushed at the end, so the pointers
  // handed out by Item stay valid.
  std::deque<ItemDef> items;
  ItemDef *thruster = nullptr, *beam = nullptr, *gun = nullptr, *turret = nullptr;
};

TEST_F(ShipSounds, EachShipGetsTheChannelsOfItsHullAndEquipment) {
  ShipRecord* bare = MakeShip(hull);
  CreateShipSoundChannels(bare);
  EXPECT_EQ(SourceOf(bare->sparkSound), 76);
  EXPECT_EQ(SourceOf(bare->sirenSound), static_cast<int32_t>(hull->sirenSound));
  // Walks the channels by index, so a channel filled by mistake shows up whichever one it is.
  for (uint32_t i = 0; i < kShipSoundChannelCount; ++i) {
    const SoundSlot* c = ShipSoundChannel(bare, i);
    if (c != &bare->sparkSound && c != &bare->sirenSound) {
      EXPECT_EQ(c->buffer, nullptr) << i;
    }
  }

  hull->sirenSound = 0;   // a hull without sirens
  ShipRecord* armed = MakeShip(hull);
  // The turret is added twice and fills mounts 0 and 1, both with the same sound numbers. Mount 2
  // is left for the check that expects no channel.
  for (ItemDef* i : {thruster, beam, gun, turret, turret}) AddItemUnit(armed, i);
  CreateShipSoundChannels(armed);
  struct Want {
    const SoundSlot* channel;
    int32_t slot;
  } wants[] = {
      {&armed->sparkSound, 76},           {&armed->sirenSound, 0},           {&armed->thrustSound, 20},
      {&armed->hooverSound, 21},          {&armed->fireLoopSound, 22},       {&armed->fireStopSound, 23},
      {&armed->shotSounds[0], 24},        {&armed->shotSounds[1], 25},       {&armed->turretLoopSounds[0], 30},
      {&armed->turretStopSounds[1], 31},  {&armed->turretShotSounds[1][0], 32}, {&armed->turretShotSounds[1][1], 33},
      {&armed->turretLoopSounds[2], 0},
  };
  for (const Want& w : wants) EXPECT_EQ(SourceOf(*w.channel), w.slot) << w.slot;
  // Copies, not the shared buffers: each ship starts and stops its own.
  EXPECT_NE(armed->sparkSound.buffer, bare->sparkSound.buffer);
  // Nor is the channel the global buffer itself, so stopping one ship's sparks cannot touch the
  // source the others are copied from.
  EXPECT_NE(armed->sparkSound.buffer, gSoundSlots[76].buffer);
}

TEST_F(ShipSounds, ASoundIndexPastTheLastSlotGivesNoChannel) {
  // The shot uses the last valid slot, so its second sound falls on kSoundSlotCount, one past the
  // end. The loop number lies further out, and the stop number 0 is in range but names an empty
  // slot.
  ItemDef* lastShot = Item(kItemForwardWeapon, kSoundSlotCount - 1, kSoundSlotCount + 5, 0);
  ShipRecord* ship = MakeShip(hull);
  AddItemUnit(ship, lastShot);
  CreateShipSoundChannels(ship);
  EXPECT_EQ(SourceOf(ship->shotSounds[0]), static_cast<int32_t>(kSoundSlotCount - 1));
  EXPECT_EQ(ship->shotSounds[1].buffer, nullptr);
  EXPECT_EQ(ship->fireLoopSound.buffer, nullptr);
  EXPECT_EQ(ship->fireStopSound.buffer, nullptr) << "slot 0 is empty";
  // The count itself is already out of range; the last valid index is one less.
  EXPECT_EQ(GlobalSoundSlot(kSoundSlotCount), nullptr);
}

TEST_F(ShipSounds, ChannelsOfRemovedEquipmentStayUntilReleasedAndReleasingTwiceIsHarmless) {
  ShipRecord* ship = MakeShip(hull);
  ItemStack* drive = AddItemUnit(ship, thruster);
  CreateShipSoundChannels(ship);
  RemoveItemUnit(ship, drive);
  // Creating again without the thruster neither clears nor replaces the channel made before, so a
  // sound survives the loss of its equipment until the channels are released.
  CreateShipSoundChannels(ship);
  EXPECT_EQ(SourceOf(ship->thrustSound), 20);
  ReleaseShipSoundChannels(ship);
  // The second call finds every buffer already null and must leave it so.
  ReleaseShipSoundChannels(ship);
  for (uint32_t i = 0; i < kShipSoundChannelCount; ++i) EXPECT_EQ(ShipSoundChannel(ship, i)->buffer, nullptr);
}

TEST_F(ShipSounds, PauseAndResumeKeepLoopCursorsAndDoNotReplayFinishedShots) {
  // 300 frames end well within the 1000 mixed below, while the thruster loop of 2205 frames is
  // still on its first pass.
  Mark(&gSoundSlots[24], 24, 300);   // a short shot, over before the pause
  ShipRecord* ship = MakeShip(hull);
  AddItemUnit(ship, thruster);
  AddItemUnit(ship, gun);
  CreateShipSoundChannels(ship);
  PlaySoundLoopAt(&ship->thrustSound, 0.0f, 0.0f);
  PlaySoundAt(&ship->shotSounds[0], 0.0f, 0.0f);
  Mix(1000);
  ASSERT_EQ(AudioGetStatus(ship->shotSounds[0].buffer), 0u) << "the shot has finished";
  const uint32_t cursor = AudioGetPosition(ship->thrustSound.buffer);
  // 1000 frames of two bytes each, short of the 4410 at which the loop would wrap.
  ASSERT_EQ(cursor, 2000u);

  PauseShipSoundChannels(ship);
  EXPECT_EQ(ship->thrustSound.savedStatus & kAudioStatusLooping, kAudioStatusLooping);
  EXPECT_EQ(ship->thrustSound.savedCursor, cursor);
  // Zero tells resume that there is nothing to start again. Without it the finished shot would
  // sound a second time after each pause.
  EXPECT_EQ(ship->shotSounds[0].savedStatus, 0u);
  EXPECT_EQ(AudioGetStatus(ship->thrustSound.buffer), 0u);
  // Were the loop still running, these 500 frames would move its cursor on by 1000 bytes.
  Mix(500);
  EXPECT_EQ(AudioGetPosition(ship->thrustSound.buffer), cursor) << "nothing plays while paused";

  ResumeShipSoundChannels(ship);
  EXPECT_EQ(AudioGetStatus(ship->thrustSound.buffer), kAudioStatusPlaying | kAudioStatusLooping);
  EXPECT_EQ(AudioGetPosition(ship->thrustSound.buffer), cursor);
  EXPECT_EQ(AudioGetStatus(ship->shotSounds[0].buffer), 0u) << "a finished shot is not replayed";
  EXPECT_EQ(AudioGetStatus(ship->fireLoopSound.buffer), 0u) << "a silent channel stays silent";
  // Resuming uses up the saved state, so a later resume without a pause has nothing left to act
  // on.
  EXPECT_EQ(ship->thrustSound.savedStatus, 0u);
  EXPECT_EQ(ship->thrustSound.savedCursor, 0u);
  // One whole buffer length: 2000 + 4410 = 6410 bytes, which wraps at 4410 back to 2000. A loop
  // that had lost its looping flag would have ended instead.
  Mix(kFrames);
  EXPECT_EQ(AudioGetPosition(ship->thrustSound.buffer), cursor) << "looped round once";
}

TEST_F(ShipSounds, RestoreRestartsTheLoopsTheSavedStateRuns) {
  ShipRecord* ship = MakeShip(hull);
  for (ItemDef* i : {thruster, beam, gun, turret, turret}) AddItemUnit(ship, i);
  ItemDef* generator = Item(kItemGenerator, 0, 0, 0);
  AddItemUnit(ship, generator)->flags |= kStackDamaged;
  // The thrust flag is 1 and the other two are -1; each must count as on, so the test is for
  // non-zero and not for one fixed value.
  ship->thrustActive = 1;
  ship->sirensOn = -1;
  ship->turretFireActive[1] = -1;
  // No channels have been created for this ship yet: restoring makes them first and then starts
  // the loops.
  RestoreShipSoundChannels(ship);
  const uint32_t looping = kAudioStatusPlaying | kAudioStatusLooping;
  EXPECT_EQ(AudioGetStatus(ship->thrustSound.buffer), looping);
  EXPECT_EQ(AudioGetStatus(ship->sirenSound.buffer), looping);
  EXPECT_EQ(AudioGetStatus(ship->sparkSound.buffer), looping) << "a damaged generator sparks";
  EXPECT_EQ(AudioGetStatus(ship->turretLoopSounds[1].buffer), looping);
  // The beam, the gun and turret 0 are fitted and have channels, but no state says they are
  // running, so they stay stopped.
  EXPECT_EQ(AudioGetStatus(ship->hooverSound.buffer), 0u);
  EXPECT_EQ(AudioGetStatus(ship->fireLoopSound.buffer), 0u);
  EXPECT_EQ(AudioGetStatus(ship->turretLoopSounds[0].buffer), 0u);
  // Many turrets sound no louder than one: the distance index is divided by the turret count.
  EXPECT_EQ(AudioGetVolume(ship->thrustSound.buffer), gEffectDistanceVolume[100]);
  // The divisor is the hull's number of mounts, not the two turrets fitted. With three mounts the
  // index is 100 / 3 = 33 in whole numbers.
  EXPECT_EQ(AudioGetVolume(ship->turretLoopSounds[1].buffer), gEffectDistanceVolume[100 / hull->turretCount]);
}

TEST_F(ShipSounds, WithoutASoundSystemEveryChannelIsNull) {
  ReleaseAllSoundSlots();
  ReleaseSoundSystem();
  ShipRecord* ship = MakeShip(hull);
  for (ItemDef* i : {thruster, beam, gun, turret}) AddItemUnit(ship, i);
  // Asks for a running loop, so restoring has to cope with starting a channel that has no buffer.
  ship->thrustActive = 1;
  RestoreShipSoundChannels(ship);
  for (uint32_t i = 0; i < kShipSoundChannelCount; ++i) EXPECT_EQ(ShipSoundChannel(ship, i)->buffer, nullptr) << i;
  // Nothing is checked after these two calls; the test holds if they get through channels without
  // buffers.
  PauseShipSoundChannels(ship);
  ResumeShipSoundChannels(ship);
}

// A loaded ship gets new channels, restarted from its state: the block keeps nothing of the
// old ones (no buffer address, and no status or place that would make the same ship's saves
// differ with how its sounds happened to stand).
TEST_F(ShipSounds, TheBlockImageIsZerosAndReadsBackAsEmptyChannels) {
  ShipRecord ship{};
  // Gives each channel its own non-zero state, so a single field copied into the block would break
  // the check for zeros.
  for (uint32_t i = 0; i < kShipSoundChannelCount; ++i) {
    ShipSoundChannel(&ship, i)->savedStatus = i + 1;
    ShipSoundChannel(&ship, i)->savedCursor = 1000 + i;
  }
  // A made-up address that is only there to be left out of the block; nothing may follow it.
  ship.thrustSound.buffer = reinterpret_cast<AudioBuffer*>(0x55);
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  WriteShipSoundBlock(w, &ship);
  ASSERT_EQ(bytes.size(), kShipSoundBlockSize);
  for (uint8_t b : bytes) ASSERT_EQ(b, 0);

  std::vector<uint8_t> stale(kShipSoundBlockSize, 0x5A);   // a file of another make
  ShipRecord back{};
  // Set beforehand to show that reading clears the record and does not merely skip the block.
  back.sparkSound.savedStatus = 9;
  ByteReader r(stale.data(), stale.size());
  ASSERT_TRUE(ReadShipSoundBlock(r, &back));
  // The bytes are ignored but still consumed in full, so whatever follows in a save is read from
  // the right place.
  EXPECT_EQ(r.Offset(), kShipSoundBlockSize);
  for (uint32_t i = 0; i < kShipSoundChannelCount; ++i) {
    EXPECT_EQ(ShipSoundChannel(&back, i)->savedStatus, 0u);
    EXPECT_EQ(ShipSoundChannel(&back, i)->savedCursor, 0u);
    EXPECT_EQ(ShipSoundChannel(&back, i)->buffer, nullptr);
  }
  // One byte less than a block must be refused.
  ByteReader shortBlock(stale.data(), stale.size() - 1);
  EXPECT_FALSE(ReadShipSoundBlock(shortBlock, &back));
}

}  // namespace

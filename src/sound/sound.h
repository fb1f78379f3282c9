// Music slots and sound effects. Effects are never played directly: a subsystem raises the
// effect's request flag during its update and the main loop plays every requested effect once,
// in id order, at the end of the frame. One music plays at a time.
#pragma once
#include <cstdint>

struct Game;

constexpr int kMusicSlots = 10;
constexpr int kEffectIds = 30;
constexpr int kMusicNone = 99;        // StartMusic(kMusicNone) silences the music
constexpr int kMusicFanfare = 9;      // played once

// Effect ids, by what they sound like.
enum EffectId : int {
    kSfxMenuMove = 0, kSfxMenuConfirm = 1, kSfxShot = 2, kSfxFreeze = 3, kSfxThaw = 4,
    kSfxItem = 5, kSfxHit = 6, kSfxBreak = 7, kSfxClock = 8, kSfxSwitch = 9,
    kSfxWarpIn = 10, kSfxSpring = 11, kSfxTurretFire = 12, kSfxGunner = 13, kSfxFireball = 14,
    kSfxIgnite = 15, kSfxStruck = 16, kSfxBurned = 17, kSfxFall = 18, kSfxChill = 19,
    kSfxWarp = 20, kSfxGoalOpen = 21, kSfxWarpOut = 22, kSfxEndingIce = 23, kSfxEndingOpen = 24,
};

struct SoundState {
    int32_t music[kMusicSlots] = {};     // sound handles; slot 0 stays empty
    int32_t effect[kEffectIds] = {};     // ids 25..29 stay empty
    int32_t requested[kEffectIds] = {};  // 1 = play this frame
    int32_t currentMusic = 0;            // 0 = none
};

// Loader: stops the music and clears the requests; loads every sound on the first pass.
int LoadSounds(Game& g);
void RequestEffect(Game& g, int id);
void StartMusic(Game& g, int slot);
void StopMusic(Game& g);
// Volumes from the configuration: level × 16, clamped to 0..255.
void ApplyVolumes(Game& g);
void ApplyMusicVolume(Game& g);
void ApplyEffectVolume(Game& g);
int VolumeOfLevel(int level);
// Plays each requested effect once, in id order, and clears every request.
void PlayRequestedEffects(Game& g);

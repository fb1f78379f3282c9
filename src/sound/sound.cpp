/*
 * Loads the music and effect sounds through the kit library into handles kept in SoundState. It
 * starts and stops one music slot at a time, applies the configured volumes to every handle, and
 * plays the effects requested during the frame. LoadSounds must run before anything plays. When
 * graphicsLoaded is already set, it only stops the music and clears the requests, keeping the
 * handles it has.
 */
#include "sound/sound.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "frame/game.h"
#include "kit/kit.h"

namespace {

struct MusicFile {
    const char* path;
    int loopStartMs;   // -1: played once, no loop
};

// Slot 0 has no file; loop starts are in milliseconds into the track.
constexpr MusicFile kMusic[kMusicSlots] = {
    {nullptr, -1},
    {"game_files/bgm/ramev-dungeon04.ogg", 15510},   // floor group 1, calm
    {"game_files/bgm/kib_forest004.ogg", 3720},
    {"game_files/bgm/kib_cave014.ogg", 250},
    {"game_files/bgm/kib_cave016.ogg", 250},
    {"game_files/bgm/ramev-dungeon08.ogg", 10265},
    {"game_files/bgm/kib_battle061.ogg", 3080},       // floor group 6, the hardest floors
    {"game_files/bgm/kib_comical009.ogg", 9960},      // floor editor
    {"game_files/bgm/kib_fanfare007.ogg", 5400},      // ending
    {"game_files/bgm/kib_fanfare008.ogg", -1},        // floor clear, once
};

constexpr const char* kEffects[25] = {
    "vok_menu_001.wav", "vok_menu_002.wav", "vok_shot_001.wav", "vok_ice_001.wav", "vok_ice_002.wav",
    "cursor18.wav",     "vok_hit_001.wav",  "vok_break_001.wav", "clock01.wav",    "open15.wav",
    "pyoro21.wav",      "buble00.wav",      "vok_fire_001.wav", "cursor14.wav",    "vok_fire_002.wav",
    "fire00.wav",       "vok_hit_002.wav",  "vok_fire_003.wav", "fall05.wav",      "freeze02.wav",
    "vok_warp_001.wav", "vok_open_001.wav", "warp01.wav",       "vok_ice_003.wav", "vok_open_002.wav",
};

}  // namespace

int LoadSounds(Game& g) {
    SoundState& s = g.sound;
    StopMusic(g);
    std::fill(std::begin(s.requested), std::end(s.requested), 0);
    if (g.frame.graphicsLoaded) return 0;

    std::fill(std::begin(s.music), std::end(s.music), 0);
    std::fill(std::begin(s.effect), std::end(s.effect), 0);
    // Music is loaded streamed and effects decoded; the data mode is set before each group of
    // loads.
    kit::SetSoundData(kit::SoundData::Streamed);
    for (int slot = 1; slot < kMusicSlots; ++slot) {
        s.music[slot] = kit::LoadSound(kMusic[slot].path);
        // A failed load returns -1 at once and leaves the later handles at 0.
        if (s.music[slot] == -1) return -1;
    }
    // Loop points are set in a separate pass, after every track has loaded.
    for (int slot = 1; slot < kMusicSlots; ++slot)
        if (kMusic[slot].loopStartMs >= 0) kit::SetLoopStart(s.music[slot], kMusic[slot].loopStartMs);
    kit::SetSoundData(kit::SoundData::Decoded);
    char path[64];
    for (int id = 0; id < 25; ++id) {
        // Effect handles sit at the index of their EffectId.
        std::snprintf(path, sizeof path, "game_files/sound/%s", kEffects[id]);
        s.effect[id] = kit::LoadSound(path);
        if (s.effect[id] == -1) return -1;
    }
    return 0;
}

void RequestEffect(Game& g, int id) {
    if (id >= 0 && id < kEffectIds) g.sound.requested[id] = 1;
}

void StartMusic(Game& g, int slot) {
    SoundState& s = g.sound;
    // The playing slot is stopped first, so a new start never overlaps the old one.
    if (s.currentMusic > 0 && s.currentMusic < kMusicSlots) kit::StopSound(s.music[s.currentMusic]);
    if (slot == kMusicNone || slot <= 0 || slot >= kMusicSlots) {
        s.currentMusic = 0;
        return;
    }
    // Every slot loops except the fanfare.
    kit::PlaySound(s.music[slot], slot != kMusicFanfare);
    s.currentMusic = slot;
}

void StopMusic(Game& g) {
    SoundState& s = g.sound;
    if (s.currentMusic > 0 && s.currentMusic < kMusicSlots) kit::StopSound(s.music[s.currentMusic]);
    s.currentMusic = 0;
}

// For example, level 8 gives 128, and level 16 gives 256, clamped to 255.
int VolumeOfLevel(int level) { return std::clamp(level * 16, 0, 255); }

void ApplyMusicVolume(Game& g) {
    const int volume = VolumeOfLevel(g.settings.config.musicVolumeLevel);
    for (int handle : g.sound.music) kit::SetVolume(handle, volume);
}

void ApplyEffectVolume(Game& g) {
    const int volume = VolumeOfLevel(g.settings.config.effectVolumeLevel);
    for (int handle : g.sound.effect) kit::SetVolume(handle, volume);
}

void ApplyVolumes(Game& g) {
    ApplyMusicVolume(g);
    ApplyEffectVolume(g);
}

void PlayRequestedEffects(Game& g) {
    SoundState& s = g.sound;
    for (int id = 0; id < kEffectIds; ++id)
        if (s.requested[id] == 1) kit::PlaySound(s.effect[id], false);
    std::fill(std::begin(s.requested), std::end(s.requested), 0);
}

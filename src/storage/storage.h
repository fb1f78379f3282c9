// The three files the game keeps in save_files: screen settings, configuration and progress.
//
// Each is a fixed-size record written field by field in little-endian order, with a marker 99.
// A file is read up to its record's size and its marker decides: a file that is missing,
// shorter than the record or without the marker gives the record's defaults, and the log says
// which file and why; bytes past the record are ignored. Every write replaces the whole file at
// once (a temporary file flushed to the disk and renamed over the old one).
#pragma once
#include <cstdint>

#include "input/input.h"

struct Game;

constexpr int kMarker = 99;
constexpr int kBuiltInFloors = 101;   // floors 0..100
constexpr int kKinds = 23;            // 0..11 objects, 12..22 enemy kinds

struct ScreenSettings {                // save_files/screen.dat, 12 bytes
    int32_t marker = kMarker;
    int32_t windowMode = 2;            // 0 windowed, 1 full screen, 2 ask at start-up
    int32_t scale = 1;                 // window = (scale + 1) × 320 by (scale + 1) × 240
};

struct ConfigRecord {                  // save_files/config.dat, 32 bytes
    int32_t marker = kMarker;
    int32_t musicVolumeLevel = 8;      // 0..16
    int32_t effectVolumeLevel = 8;
    int32_t actionMask[4] = {kDefaultActionMask[0], kDefaultActionMask[1], kDefaultActionMask[2], kDefaultActionMask[3]};
    int32_t frameRateHidden = 0;       // 1 hides the frame-rate figure
};

struct ProgressRecord {                // save_files/save.dat, 136 bytes
    uint8_t clearedCount = 0;          // distinct built-in floors cleared
    uint8_t floorCleared[kBuiltInFloors] = {};
    uint8_t kindMet[kKinds] = {};
    uint8_t padding[3] = {};
    int32_t allKindsMet = 0;           // recomputed only when a kind is met
    int32_t marker = kMarker;
};

struct Settings {
    ScreenSettings screen;
    ConfigRecord config;
    ProgressRecord progress;
};

constexpr int kScreenFileSize = 12;
constexpr int kConfigFileSize = 32;
constexpr int kProgressFileSize = 136;

// Byte images of the records, and back. `size` is the file's whole size: Decode reads the first
// record-size bytes and returns false (leaving the record alone) when the file is shorter than
// the record or its marker is not 99. A configuration action that is not bound to exactly one of
// the twelve buttons (a player could never confirm again) gets its default button, or the first
// free one when another action holds that; the rest of the record is kept. `repaired` (if given)
// gets bit k set for each action k so mended.
void EncodeScreen(const ScreenSettings& r, uint8_t out[kScreenFileSize]);
bool DecodeScreen(const uint8_t* bytes, long size, ScreenSettings& r);
void EncodeConfig(const ConfigRecord& r, uint8_t out[kConfigFileSize]);
bool DecodeConfig(const uint8_t* bytes, long size, ConfigRecord& r, int* repaired = nullptr);
void EncodeProgress(const ProgressRecord& r, uint8_t out[kProgressFileSize]);
bool DecodeProgress(const uint8_t* bytes, long size, ProgressRecord& r);

// Reading: the file's record or the defaults. Every field is then brought into its range, and
// each value mended is logged: window mode 0..2 and scale 0..3; volume levels 0..16 and the
// frame-rate flag 0..1; the cleared-floor count 0..101 and every flag 0..1 (the all-kinds-met
// flag is kept as read, not recomputed). ReadConfig also applies the volumes.
void ReadScreenSettings(Game& g);
void ReadConfig(Game& g);
void ReadProgress(Game& g);

// Writing: 0, or -1 with the file on disk unchanged (the kit logs it and tells the player).
int WriteScreenSettings(Game& g);
int WriteConfig(Game& g);
int WriteProgress(Game& g);

// Records built-in floor f as cleared (writing save.dat the first time) and answers whether
// floor f + 1 is open to play.
int MarkFloorCleared(Game& g, int floor);
// Records that kind k (0..22) has been met; the user floors open once all have been.
void MarkKindMet(Game& g, int kind);

// The floor list opens a page of ten floors at each of these cleared counts.
constexpr int kPageThresholds[10] = {5, 10, 15, 20, 50, 55, 60, 65, 80, 100};

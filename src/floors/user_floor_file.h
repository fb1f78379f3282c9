// The fifteen user floors, edit_files/map_01.dat … map_15.dat: one 364-byte record each,
// little-endian. The game keeps exactly one record in memory: every read replaces it.
#pragma once
#include <cstdint>

#include "floors/cells.h"

struct Game;

constexpr int kUserFloors = 15;
constexpr int kUserFloorFileSize = 364;
constexpr int kNameLength = 8;
constexpr int kNameGlyphs = 64;        // cells of the name font
constexpr int32_t kBlankGlyph = 45;

enum UserFloorMarker : int32_t { kUserFloorMissing = 0, kUserFloorInvalid = -1, kUserFloorValid = 99 };

struct UserFloorRecord {
    int32_t marker = 0;          // after a read: 99, 0 no file, -1 not a floor file
    int32_t clearCount = 0;      // 0 not cleared since saved, 1 once, 2 more
    int32_t music = 0;           // 0..6: plays music slot music + 1
    int32_t background = 0;      // 0..9
    int32_t name[kNameLength] = {};   // name-font glyphs, 45 blank
    uint8_t map[kCells] = {};    // row by row
    uint8_t padding = 0;
};

enum WriteMode { kSaveFromEditor = 0, kSaveAfterClear = 1 };

void EncodeUserFloor(const UserFloorRecord& r, uint8_t out[kUserFloorFileSize]);
// A record from file bytes: valid (marker 99) only when the bytes are a whole record with the
// marker; a file of another length or marker reads as invalid. Out-of-range values are settled.
void DecodeUserFloor(const uint8_t* bytes, long size, UserFloorRecord& r);

// Values the game never writes, from a file made elsewhere, brought to the nearest one it has:
// clear count 0..2, music 0..6, background 0..9; a name glyph outside the name font is blank.
void SettleUserFloor(UserFloorRecord& r);

void ReadUserFloorFile(Game& g, int slot);
// Mode 0 (editor): clear count 0, an all-same name becomes the default name. Mode 1 (a clear in
// play): clear count 1, or 2 from then on. 0, or -1 with the file on disk unchanged.
int WriteUserFloorFile(Game& g, int slot, int mode);
const char* UserFloorPath(int slot);   // "edit_files/map_01.dat" …

/*
 * Reads and writes the user floor slot files as fixed records. Four little-endian int32 settings
 * sit at offsets 0 to 12, eight int32 name glyphs start at 16, the map bytes start at 48, and one
 * padding byte sits at 363. Reading goes from the file through DecodeUserFloor and SettleUserFloor
 * into g.userFloor. Writing adjusts that same record's marker, clear count and name, encodes it
 * and replaces the file.
 */
#include "floors/user_floor_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frame/game.h"
#include "kit/bytes.h"
#include "kit/kit.h"

namespace {

constexpr int32_t kDefaultName[kNameLength] = {13, 0, 13, 0, 18, 7, 8, 45};   // "NANASHI "

void Put(uint8_t* at, int32_t v) { kit::WriteLeInt32(at, v); }
int32_t Get(const uint8_t* at) { return kit::ReadLeInt32(at); }

}  // namespace

const char* UserFloorPath(int slot) {
    static constexpr const char* kPaths[kUserFloors] = {
        "edit_files/map_01.dat", "edit_files/map_02.dat", "edit_files/map_03.dat", "edit_files/map_04.dat",
        "edit_files/map_05.dat", "edit_files/map_06.dat", "edit_files/map_07.dat", "edit_files/map_08.dat",
        "edit_files/map_09.dat", "edit_files/map_10.dat", "edit_files/map_11.dat", "edit_files/map_12.dat",
        "edit_files/map_13.dat", "edit_files/map_14.dat", "edit_files/map_15.dat"};
    // A slot outside 0..14 takes the nearest path: 20 gives map_15.dat and -3 gives map_01.dat.
    return kPaths[std::clamp(slot, 0, kUserFloors - 1)];
}

void EncodeUserFloor(const UserFloorRecord& r, uint8_t out[kUserFloorFileSize]) {
    Put(out, r.marker);
    Put(out + 4, r.clearCount);
    Put(out + 8, r.music);
    Put(out + 12, r.background);
    for (int i = 0; i < kNameLength; ++i) Put(out + 16 + 4 * i, r.name[i]);
    std::memcpy(out + 48, r.map, kCells);
    out[363] = r.padding;
}

void DecodeUserFloor(const uint8_t* bytes, long size, UserFloorRecord& r) {
    // A refused file changes only the marker; the other fields keep what the last read left.
    if (size != kUserFloorFileSize || Get(bytes) != kUserFloorValid) {
        r.marker = kUserFloorInvalid;
        return;
    }
    r.marker = kUserFloorValid;
    r.clearCount = Get(bytes + 4);
    r.music = Get(bytes + 8);
    r.background = Get(bytes + 12);
    for (int i = 0; i < kNameLength; ++i) r.name[i] = Get(bytes + 16 + 4 * i);
    std::memcpy(r.map, bytes + 48, kCells);
    r.padding = bytes[363];
    SettleUserFloor(r);
}

void SettleUserFloor(UserFloorRecord& r) {
    // A file's clear count of 7 becomes 2, and a music of -1 becomes 0.
    r.clearCount = std::clamp(r.clearCount, 0, 2);
    r.music = std::clamp(r.music, 0, 6);
    r.background = std::clamp(r.background, 0, 9);
    for (int32_t& glyph : r.name)
        if (glyph < 0 || glyph >= kNameGlyphs) glyph = kBlankGlyph;
}

void ReadUserFloorFile(Game& g, int slot) {
    UserFloorRecord& r = g.userFloor;
    // One byte of room past a record lets an over-long file read as more than 364 bytes, which
    // DecodeUserFloor refuses.
    uint8_t bytes[kUserFloorFileSize + 1];
    const long size = kit::ReadUserFile(UserFloorPath(slot), bytes, sizeof bytes);
    if (size < 0) {
        // An empty slot is not a fault; anything else in the file's place is said once a run.
        if (errno != ENOENT) kit::LogOnce("%s: %s; the slot shows as empty", UserFloorPath(slot), kit::UserReadProblem());
        r.marker = kUserFloorMissing;
        return;
    }
    DecodeUserFloor(bytes, size, r);
    if (r.marker == kUserFloorInvalid) {
        // Logged once a run: the floor list reads every file at each loading pass.
        if (size != kUserFloorFileSize)
            kit::LogOnce("%s: %ld bytes, not %d; not a user floor file, refused", UserFloorPath(slot), size,
                         kUserFloorFileSize);
        else
            kit::LogOnce("%s: marker %d, not %d; not a user floor file, refused", UserFloorPath(slot), Get(bytes),
                         kUserFloorValid);
    }
}

int WriteUserFloorFile(Game& g, int slot, int mode) {
    UserFloorRecord& r = g.userFloor;
    // The record in memory is changed before the write, whatever the write returns.
    r.marker = kUserFloorValid;
    if (mode == kSaveFromEditor) {
        r.clearCount = 0;
        // A name of one repeated glyph, such as eight blanks, counts as unnamed.
        if (std::all_of(r.name, r.name + kNameLength, [&](int32_t c) { return c == r.name[0]; }))
            std::copy(kDefaultName, kDefaultName + kNameLength, r.name);
    } else {
        // A clear count of 0 becomes 1, and 1 or 2 becomes 2.
        r.clearCount = r.clearCount == 0 ? 1 : 2;
    }
    uint8_t bytes[kUserFloorFileSize];
    EncodeUserFloor(r, bytes);
    return kit::ReplaceUserFile(UserFloorPath(slot), bytes, sizeof bytes);
}

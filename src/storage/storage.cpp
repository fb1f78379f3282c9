/*
 * Keeps the screen settings, the configuration and the progress in three fixed-size files of
 * little-endian 32-bit fields. Reading goes through ReadRecordFile into a zeroed buffer, then a
 * Decode that refuses a short record or a wrong marker. A refused record is replaced by defaults,
 * and Mend then clamps each field into its range with a log line. Writing stamps kMarker into the
 * record, encodes it and replaces the whole file. The screen and config markers lead their
 * records, while the progress marker sits at byte 132, after the byte-sized flags.
 */
#include "storage/storage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frame/game.h"
#include "kit/bytes.h"
#include "kit/kit.h"
#include "sound/sound.h"

namespace {

constexpr const char* kScreenFile = "save_files/screen.dat";
constexpr const char* kConfigFile = "save_files/config.dat";
constexpr const char* kProgressFile = "save_files/save.dat";

void Put(uint8_t* at, int32_t v) { kit::WriteLeInt32(at, v); }
int32_t Get(const uint8_t* at) { return kit::ReadLeInt32(at); }

// One pad button bit from 0x10 to 0x8000, 12 bits in all: 0x40 passes, while 0x30 (two bits), 0
// and 0x8 do not.
bool SingleButton(int32_t mask) {
    return mask >= 0x10 && mask <= 0x8000 && (mask & (mask - 1)) == 0;
}

// Reads the first `size` bytes of a record file into buf and says in the log what was not used
// as it stands. Returns the file's whole size, or -1 when it does not open.
long ReadRecordFile(const char* path, uint8_t* buf, size_t size) {
    const long got = kit::ReadUserFile(path, buf, size);
    if (got < 0) {
        kit::Log("%s: %s; defaults used", path, kit::UserReadProblem());
    } else if (got < static_cast<long>(size)) {
        kit::Log("%s: %ld bytes, shorter than its %zu-byte record; defaults used", path, got, size);
    } else if (got > static_cast<long>(size)) {
        kit::Log("%s: %ld bytes; its first %zu are read", path, got, size);
    }
    return got;
}

// Brings a field read from a file into lo..hi; a value outside is logged with what it became.
template <typename T>
void Mend(const char* path, const char* field, T& value, int32_t lo, int32_t hi) {
    // Widens to 64 bits so the same check serves byte and 32-bit fields; e.g. a scale of 7 in 0..3
    // becomes 3, and -1 becomes 0.
    const int64_t was = value;
    if (was >= lo && was <= hi) return;
    value = static_cast<T>(was < lo ? lo : hi);
    kit::Log("%s: %s %lld is out of range %d..%d; it gets %d", path, field, static_cast<long long>(was), lo, hi,
             static_cast<int>(value));
}

// Logs a record that was read whole but refused for its marker.
void LogMarker(const char* path, const uint8_t* marker, long size, size_t recordSize) {
    // Shorter files were already logged by ReadRecordFile, so only a full-size record with a bad
    // marker is reported here.
    if (size >= static_cast<long>(recordSize))
        kit::Log("%s: marker %d, not %d; defaults used", path, Get(marker), kMarker);
}

}  // namespace

void EncodeScreen(const ScreenSettings& r, uint8_t out[kScreenFileSize]) {
    Put(out, r.marker);
    Put(out + 4, r.windowMode);
    Put(out + 8, r.scale);
}

bool DecodeScreen(const uint8_t* bytes, long size, ScreenSettings& r) {
    if (size < kScreenFileSize || Get(bytes) != kMarker) return false;
    r = {Get(bytes), Get(bytes + 4), Get(bytes + 8)};
    return true;
}

void EncodeConfig(const ConfigRecord& r, uint8_t out[kConfigFileSize]) {
    Put(out, r.marker);
    Put(out + 4, r.musicVolumeLevel);
    Put(out + 8, r.effectVolumeLevel);
    for (int i = 0; i < 4; ++i) Put(out + 12 + 4 * i, r.actionMask[i]);
    Put(out + 28, r.frameRateHidden);
}

bool DecodeConfig(const uint8_t* bytes, long size, ConfigRecord& r, int* repaired) {
    if (size < kConfigFileSize || Get(bytes) != kMarker) return false;
    ConfigRecord c;
    c.marker = Get(bytes);
    c.musicVolumeLevel = Get(bytes + 4);
    c.effectVolumeLevel = Get(bytes + 8);
    for (int i = 0; i < 4; ++i) c.actionMask[i] = Get(bytes + 12 + 4 * i);
    c.frameRateHidden = Get(bytes + 28);
    // An unusable action gets its own default button, or the first button no action holds.
    const auto held = [&](int32_t mask) {
        for (int32_t m : c.actionMask)
            if (m == mask) return true;
        return false;
    };
    // mended has bit i set for each action i replaced; ReadConfig logs from it.
    int mended = 0;
    for (int i = 0; i < 4; ++i) {
        if (SingleButton(c.actionMask[i])) continue;
        mended |= 1 << i;
        int32_t pick = kDefaultActionMask[i];
        // Starting from the default, each held pick moves on to the next button from 0x10 up: with
        // the default taken and 0x10 free, the action gets 0x10. The check includes actions not
        // yet mended, and after 12 tries 0x8000 is kept even if held.
        for (int b = 0; held(pick) && b < 12; ++b) pick = 0x10 << b;
        c.actionMask[i] = pick;
    }
    if (repaired) *repaired = mended;
    r = c;
    return true;
}

void EncodeProgress(const ProgressRecord& r, uint8_t out[kProgressFileSize]) {
    // Layout: byte 0 holds the count, floor flags start at byte 1, kind flags at 102, and 3
    // padding bytes at 125. The all-kinds flag follows at 128 and the marker at 132.
    out[0] = r.clearedCount;
    std::memcpy(out + 1, r.floorCleared, kBuiltInFloors);
    std::memcpy(out + 102, r.kindMet, kKinds);
    std::memcpy(out + 125, r.padding, 3);
    Put(out + 128, r.allKindsMet);
    Put(out + 132, r.marker);
}

bool DecodeProgress(const uint8_t* bytes, long size, ProgressRecord& r) {
    // Only the marker at the end is checked; the byte fields are brought into range later by
    // ReadProgress.
    if (size < kProgressFileSize || Get(bytes + 132) != kMarker) return false;
    r.clearedCount = bytes[0];
    std::memcpy(r.floorCleared, bytes + 1, kBuiltInFloors);
    std::memcpy(r.kindMet, bytes + 102, kKinds);
    std::memcpy(r.padding, bytes + 125, 3);
    r.allKindsMet = Get(bytes + 128);
    r.marker = Get(bytes + 132);
    return true;
}

void ReadScreenSettings(Game& g) {
    ScreenSettings& r = g.settings.screen;
    uint8_t buf[kScreenFileSize] = {};
    const long size = ReadRecordFile(kScreenFile, buf, sizeof buf);
    // A refused record falls back to default ScreenSettings before the range checks, which then
    // apply in both cases.
    if (!DecodeScreen(buf, size, r)) {
        LogMarker(kScreenFile, buf, size, sizeof buf);
        r = ScreenSettings{};
    }
    Mend(kScreenFile, "window mode", r.windowMode, 0, 2);
    Mend(kScreenFile, "scale", r.scale, 0, 3);
}

void ReadConfig(Game& g) {
    uint8_t buf[kConfigFileSize] = {};
    const long size = ReadRecordFile(kConfigFile, buf, sizeof buf);
    int repaired = 0;
    if (!DecodeConfig(buf, size, g.settings.config, &repaired)) {
        LogMarker(kConfigFile, buf, size, sizeof buf);
        g.settings.config = ConfigRecord{};
    }
    // Logged with the raw mask still in buf and the button it became; repaired stays 0 when the
    // record was refused.
    for (int k = 0; k < 4; ++k)
        if (repaired & (1 << k))
            kit::Log("%s: action %d has button mask 0x%X, not one button; it gets 0x%X", kConfigFile, k + 1,
                     static_cast<unsigned>(Get(buf + 12 + 4 * k)), static_cast<unsigned>(g.settings.config.actionMask[k]));
    ConfigRecord& c = g.settings.config;
    Mend(kConfigFile, "music volume level", c.musicVolumeLevel, 0, 16);
    Mend(kConfigFile, "effect volume level", c.effectVolumeLevel, 0, 16);
    Mend(kConfigFile, "frame-rate hidden flag", c.frameRateHidden, 0, 1);
    // Volumes are applied as soon as the levels are in range.
    ApplyVolumes(g);
}

void ReadProgress(Game& g) {
    ProgressRecord& r = g.settings.progress;
    uint8_t buf[kProgressFileSize] = {};
    const long size = ReadRecordFile(kProgressFile, buf, sizeof buf);
    if (!DecodeProgress(buf, size, r)) {
        LogMarker(kProgressFile, buf + 132, size, sizeof buf);
        // Padding and marker keep what they hold; the marker is set again on every write.
        r.clearedCount = 0;
        r.allKindsMet = 0;
        std::memset(r.floorCleared, 0, sizeof r.floorCleared);
        std::memset(r.kindMet, 0, sizeof r.kindMet);
    }
    char field[32];
    // Each cleared and met flag is brought to 0 or 1 under its own numbered name in the log.
    Mend(kProgressFile, "cleared-floor count", r.clearedCount, 0, kBuiltInFloors);
    for (int f = 0; f < kBuiltInFloors; ++f) {
        std::snprintf(field, sizeof field, "floor %d cleared flag", f);
        Mend(kProgressFile, field, r.floorCleared[f], 0, 1);
    }
    for (int k = 0; k < kKinds; ++k) {
        std::snprintf(field, sizeof field, "kind %d met flag", k);
        Mend(kProgressFile, field, r.kindMet[k], 0, 1);
    }
    Mend(kProgressFile, "all-kinds-met flag", r.allKindsMet, 0, 1);
}

int WriteScreenSettings(Game& g) {
    // The marker is stamped on each write, so a record refused for its marker is accepted again
    // after saving.
    g.settings.screen.marker = kMarker;
    uint8_t buf[kScreenFileSize];
    EncodeScreen(g.settings.screen, buf);
    return kit::ReplaceUserFile(kScreenFile, buf, sizeof buf);
}

int WriteConfig(Game& g) {
    g.settings.config.marker = kMarker;
    uint8_t buf[kConfigFileSize];
    EncodeConfig(g.settings.config, buf);
    return kit::ReplaceUserFile(kConfigFile, buf, sizeof buf);
}

int WriteProgress(Game& g) {
    g.settings.progress.marker = kMarker;
    uint8_t buf[kProgressFileSize];
    EncodeProgress(g.settings.progress, buf);
    return kit::ReplaceUserFile(kProgressFile, buf, sizeof buf);
}

int MarkFloorCleared(Game& g, int floor) {
    if (floor < 0 || floor >= kBuiltInFloors) return 0;
    ProgressRecord& p = g.settings.progress;
    // Only the first clear of a floor counts and writes the progress file; clearing it again
    // changes nothing.
    if (p.floorCleared[floor] == 0) {
        p.floorCleared[floor] = 1;
        if (p.clearedCount < kBuiltInFloors) ++p.clearedCount;
        WriteProgress(g);
    }
    // The result depends on the first page k whose threshold exceeds the cleared count: it is 1
    // for floors below 10k+9, so k = 2 gives 1 for floors 0..28. With every threshold met, floors
    // below 100 give 1. An out-of-range floor gives 0 without touching progress.
    for (int k = 0; k < 10; ++k)
        if (kPageThresholds[k] > p.clearedCount) return floor < 10 * k + 9 ? 1 : 0;
    return floor < 100 ? 1 : 0;
}

void MarkKindMet(Game& g, int kind) {
    if (kind < 0 || kind >= kKinds) return;
    ProgressRecord& p = g.settings.progress;
    // allKindsMet is recomputed on each call; nothing is written to the file here.
    p.kindMet[kind] = 1;
    p.allKindsMet = std::all_of(p.kindMet, p.kindMet + kKinds, [](uint8_t f) { return f == 1; }) ? 1 : 0;
}

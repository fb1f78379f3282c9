#include "storage/storage.h"

#include <algorithm>
#include <cstring>

#include "frame/game.h"
#include "kit/kit.h"
#include "sound/sound.h"

namespace {

constexpr const char* kScreenFile = "save_files/screen.dat";
constexpr const char* kConfigFile = "save_files/config.dat";
constexpr const char* kProgressFile = "save_files/save.dat";

void Put(uint8_t* at, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t Get(const uint8_t* at) {
    return static_cast<int32_t>(at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24);
}

bool SingleButton(int32_t mask) {
    return mask >= 0x10 && mask <= 0x8000 && (mask & (mask - 1)) == 0;
}

// Reads a whole record file into buf; the byte count, or -1 when it does not open.
long ReadRecordFile(const char* path, uint8_t* buf, size_t size) { return kit::ReadUserFile(path, buf, size); }

}  // namespace

void EncodeScreen(const ScreenSettings& r, uint8_t out[kScreenFileSize]) {
    Put(out, r.marker);
    Put(out + 4, r.windowMode);
    Put(out + 8, r.scale);
}

bool DecodeScreen(const uint8_t* bytes, long size, ScreenSettings& r) {
    if (size != kScreenFileSize || Get(bytes) != kMarker) return false;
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

bool DecodeConfig(const uint8_t* bytes, long size, ConfigRecord& r) {
    if (size != kConfigFileSize || Get(bytes) != kMarker) return false;
    ConfigRecord c;
    c.marker = Get(bytes);
    c.musicVolumeLevel = Get(bytes + 4);
    c.effectVolumeLevel = Get(bytes + 8);
    for (int i = 0; i < 4; ++i) {
        c.actionMask[i] = Get(bytes + 12 + 4 * i);
        if (!SingleButton(c.actionMask[i])) return false;
    }
    c.frameRateHidden = Get(bytes + 28);
    r = c;
    return true;
}

void EncodeProgress(const ProgressRecord& r, uint8_t out[kProgressFileSize]) {
    out[0] = r.clearedCount;
    std::memcpy(out + 1, r.floorCleared, kBuiltInFloors);
    std::memcpy(out + 102, r.kindMet, kKinds);
    std::memcpy(out + 125, r.padding, 3);
    Put(out + 128, r.allKindsMet);
    Put(out + 132, r.marker);
}

bool DecodeProgress(const uint8_t* bytes, long size, ProgressRecord& r) {
    if (size != kProgressFileSize || Get(bytes + 132) != kMarker) return false;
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
    uint8_t buf[kScreenFileSize + 1];
    if (!DecodeScreen(buf, ReadRecordFile(kScreenFile, buf, sizeof buf), r)) r = ScreenSettings{};
    r.windowMode = std::clamp(r.windowMode, 0, 2);
    r.scale = std::clamp(r.scale, 0, 3);
}

void ReadConfig(Game& g) {
    uint8_t buf[kConfigFileSize + 1];
    if (!DecodeConfig(buf, ReadRecordFile(kConfigFile, buf, sizeof buf), g.settings.config))
        g.settings.config = ConfigRecord{};
    ApplyVolumes(g);
}

void ReadProgress(Game& g) {
    ProgressRecord& r = g.settings.progress;
    uint8_t buf[kProgressFileSize + 1];
    if (!DecodeProgress(buf, ReadRecordFile(kProgressFile, buf, sizeof buf), r)) {
        // Padding and marker keep what they hold; the marker is set again on every write.
        r.clearedCount = 0;
        r.allKindsMet = 0;
        std::memset(r.floorCleared, 0, sizeof r.floorCleared);
        std::memset(r.kindMet, 0, sizeof r.kindMet);
    }
}

int WriteScreenSettings(Game& g) {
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
    if (p.floorCleared[floor] == 0) {
        p.floorCleared[floor] = 1;
        if (p.clearedCount < kBuiltInFloors) ++p.clearedCount;
        WriteProgress(g);
    }
    for (int k = 0; k < 10; ++k)
        if (kPageThresholds[k] > p.clearedCount) return floor < 10 * k + 9 ? 1 : 0;
    return floor < 100 ? 1 : 0;
}

void MarkKindMet(Game& g, int kind) {
    if (kind < 0 || kind >= kKinds) return;
    ProgressRecord& p = g.settings.progress;
    p.kindMet[kind] = 1;
    p.allKindsMet = std::all_of(p.kindMet, p.kindMet + kKinds, [](uint8_t f) { return f == 1; }) ? 1 : 0;
}

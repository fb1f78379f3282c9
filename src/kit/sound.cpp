// Sounds through the kit's mixer; the host locks out its audio thread around every call.
#include <vector>

#include "kit/state.h"

namespace kit {

using detail::State;

namespace {

struct AudioLock {
    AudioLock() { detail::LockAudio(); }
    ~AudioLock() { detail::UnlockAudio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

}  // namespace

void SetSoundData(SoundData mode) { State().soundData = mode; }

int LoadSound(const char* path) {
    auto& s = State();
    if (!s.mixer) return -1;
    const long size = ReadGameFile(path, nullptr, 0);
    if (size <= 0) {
        Log("cannot read %s", path);
        return -1;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (ReadGameFile(path, bytes.data(), bytes.size()) != size) {
        Log("cannot read %s", path);
        return -1;
    }
    AudioLock lock;
    const int id = s.mixer->Load(std::move(bytes), s.soundData == SoundData::Streamed);
    if (id < 0) Log("cannot decode %s", path);
    return id;
}

void PlaySound(int handle, bool looped) {
    if (handle <= 0 || !State().mixer) return;
    detail::NotePlayed(handle, looped);
    AudioLock lock;
    State().mixer->Play(handle, looped);
}

void StopSound(int handle) {
    if (handle <= 0 || !State().mixer) return;
    AudioLock lock;
    State().mixer->Stop(handle);
}

void SetLoopStart(int handle, int milliseconds) {
    if (handle <= 0 || !State().mixer) return;
    AudioLock lock;
    State().mixer->SetLoopStart(handle, milliseconds);
}

void SetVolume(int handle, int volume) {
    if (handle <= 0 || !State().mixer) return;
    AudioLock lock;
    State().mixer->SetVolume(handle, volume);
}

bool SoundPlaying(int handle) {
    if (handle <= 0 || !State().mixer) return false;
    AudioLock lock;
    return State().mixer->IsPlaying(handle);
}

}  // namespace kit

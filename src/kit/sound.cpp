// Sounds through the kit's mixer; the host locks out its audio thread around every call.
#include <string>
#include <vector>

#include "kit/state.h"

namespace kit {

using detail::State;

namespace {

// Holds the host's audio lock from construction to the end of the scope. Copying is deleted, so
// each lock is released exactly once.
struct AudioLock {
    AudioLock() { detail::LockAudio(); }
    ~AudioLock() { detail::UnlockAudio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

}  // namespace

void SetSoundData(SoundData mode) { State().soundData = mode; }

// Reads the file twice: first with no buffer to learn its size, then into a buffer of that size.
// The size limit is checked before anything is allocated. Returns -1 without logging when there is
// no mixer; every other failure is logged and noted.
int LoadSound(const char* path) {
    auto& s = State();
    if (!s.mixer) return -1;
    const auto fail = [&](const std::string& why) {
        Log("cannot load %s: %s", path, why.c_str());
        detail::NoteLoadFailure(path, why.c_str());
        return -1;
    };
    const long size = ReadGameFile(path, nullptr, 0);
    if (size < 0) return fail(detail::LastReadProblem());
    if (size > kMaxSoundFileBytes)
        return fail(std::to_string(size) + " bytes, more than a sound of the game can have (" +
                    std::to_string(kMaxSoundFileBytes) + ")");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // The second read must give back exactly the first size, so a file that changed in between
    // fails here.
    if (ReadGameFile(path, bytes.data(), bytes.size()) != size) return fail(detail::LastReadProblem());
    // The lock is taken only for the mixer's Load, after the file has been read, so reading never
    // keeps the audio thread waiting.
    AudioLock lock;
    const int id = s.mixer->Load(std::move(bytes), s.soundData == SoundData::Streamed);
    if (id < 0)
        return fail("not a sound the game can play (RIFF WAVE or Ogg Vorbis, 1 to 8 channels, 1000 to 384000 Hz, "
                    "an effect at most 10 minutes, a tune at most an hour at 44100 Hz in mono or stereo)");
    return id;
}

void PlaySound(int handle, bool looped) {
    // A handle of 0 or below, or no mixer, makes this and the calls below do nothing. The play is
    // noted before the lock is taken.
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

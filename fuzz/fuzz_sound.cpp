// Sounds: any bytes are refused or load and play; the first byte chooses decoded or streamed.
#include <cstdlib>
#include <vector>

#include "kit/mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static kit::Mixer* mixer = new kit::Mixer;
    static std::vector<int16_t> out(2 * 1024);
    const bool streamed = data[0] & 1;
    const int id = mixer->Load(std::vector<uint8_t>(data + 1, data + size), streamed);
    if (id > 0) {
        mixer->SetLoopStart(id, data[0] >> 1);
        mixer->Play(id, true);
        for (int i = 0; i < 4; ++i) mixer->Mix(out.data(), 1024);
        mixer->Stop(id);
    }
    // Loaded sounds are kept for the mixer's life: start a new mixer now and then.
    static int loads = 0;
    if (++loads % 256 == 0) {
        delete mixer;
        mixer = new kit::Mixer;
    }
    return 0;
}

// Text maps (floors/*.txt, the floor tool's input) and user floors as text: any text is refused
// with a message or gives a map that writes back as text and reads back the same.
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "floors/legend.h"
#include "floors/user_floor_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::array<uint8_t, 315> map{};
    std::string error, again;
    if (ParseTextMap(text, map, error)) {
        std::array<uint8_t, 315> back{};
        if (FormatTextMap(map, again, error) && (!ParseTextMap(again, back, error) || back != map)) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    UserFloorRecord r;
    if (RecordOfText(text, r, error)) {
        UserFloorRecord back;
        if (TextOfRecord(r, again, error) &&
            (!RecordOfText(again, back, error) || std::memcmp(back.map, r.map, sizeof r.map) != 0 ||
             std::memcmp(back.name, r.name, sizeof r.name) != 0))
            std::abort();
    }
    return 0;
}

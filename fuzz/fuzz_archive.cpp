// game_files.dat: any bytes are refused with a reason or give entries that lie inside the file
// and read back whole.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kit/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f) return 0;
    kit::Archive archive;
    std::string why;
    if (kit::OpenArchive(f, HOROTAMU_ARCHIVE_KEY, archive, why)) {
        for (const kit::ArchiveEntry& e : archive.entries) {
            if (static_cast<uint64_t>(e.offset) + e.size > size) std::abort();
            std::vector<uint8_t> out(e.size);
            if (kit::ReadArchiveEntry(f, HOROTAMU_ARCHIVE_KEY, e, out.data(), out.size()) != static_cast<long>(e.size))
                std::abort();
            if (kit::FindArchiveEntry(archive, e.name) == nullptr) std::abort();
        }
    } else if (why.empty()) {
        std::abort();   // a refusal always says why
    }
    std::fclose(f);
    return 0;
}

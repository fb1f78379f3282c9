/*
 * Reads and writes the single-file archive: a plain 16-byte header, then an index and the file
 * data, both XORed with a mask that depends only on the key and the absolute byte position.
 * OpenArchive checks the whole index and sorts the entries by name, which the binary search in
 * FindArchiveEntry relies on. BuildArchive writes the same layout, with the data placed right
 * after the index.
 */
#include "kit/archive.h"

#include <algorithm>
#include <cstring>

#include "kit/bytes.h"

namespace kit {

namespace {

// The key byte cycles with the position. An empty key uses a fixed byte instead, so the modulo
// never divides by zero.
uint8_t Mask(const std::string& key, uint64_t p) {
    const uint8_t k = key.empty() ? 0x5A : static_cast<uint8_t>(key[p % key.size()]);
    return static_cast<uint8_t>(k ^ static_cast<uint8_t>((p * 2654435761u) >> 24) ^ static_cast<uint8_t>(p));
}

void PutU32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

}  // namespace

// XOR with a position mask is its own inverse, so this both scrambles and unscrambles. position
// must be the bytes' place in the whole archive.
void ScrambleArchiveBytes(uint8_t* bytes, size_t size, uint64_t position, const std::string& key) {
    for (size_t i = 0; i < size; ++i) bytes[i] ^= Mask(key, position + i);
}

bool OpenArchive(std::FILE* file, const std::string& key, Archive& out, std::string& why) {
    out = Archive{};
    if (std::fseek(file, 0, SEEK_END) != 0) {
        why = "cannot seek";
        return false;
    }
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        why = "cannot seek";
        return false;
    }
    out.fileSize = static_cast<uint64_t>(end);
    uint8_t header[16];
    // A file shorter than 16 bytes fails here, so fileSize - 16 below cannot wrap.
    if (std::fread(header, 1, 16, file) != 16 || std::memcmp(header, kArchiveMagic, 8) != 0) {
        why = "not a game archive";
        return false;
    }
    const uint32_t count = ReadLe32(header + 8), indexSize = ReadLe32(header + 12);
    if (count > kArchiveMaxFiles || indexSize > out.fileSize - 16) {
        why = "index larger than the archive";
        return false;
    }
    std::vector<uint8_t> index(indexSize);
    if (indexSize > 0 && std::fread(index.data(), 1, indexSize, file) != indexSize) {
        why = "index cut short";
        return false;
    }
    // The index sits right after the header, so it is unscrambled as starting at position 16.
    ScrambleArchiveBytes(index.data(), index.size(), 16, key);
    size_t at = 0;
    out.entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (index.size() - at < 2) {
            why = "index cut short";
            return false;
        }
        const uint32_t nameLength = index[at] | index[at + 1] << 8;
        at += 2;
        if (nameLength == 0 || nameLength > kArchiveMaxName || index.size() - at < nameLength + 8u) {
            why = "bad name in the index";
            return false;
        }
        ArchiveEntry e;
        e.name.assign(reinterpret_cast<const char*>(index.data() + at), nameLength);
        at += nameLength;
        e.offset = ReadLe32(index.data() + at);
        e.size = ReadLe32(index.data() + at + 4);
        at += 8;
        if (e.name.find('\0') != std::string::npos ||
            static_cast<uint64_t>(e.offset) + e.size > out.fileSize || e.offset < 16 + indexSize) {
            why = "file outside the archive: " + e.name;
            return false;
        }
        out.entries.push_back(std::move(e));
    }
    if (at != index.size()) {
        why = "index longer than its files";
        return false;
    }
    // The entries are sorted for the binary search in FindArchiveEntry, which also puts any
    // duplicate names side by side.
    std::sort(out.entries.begin(), out.entries.end(),
              [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.name < b.name; });
    for (size_t i = 1; i < out.entries.size(); ++i)
        if (out.entries[i].name == out.entries[i - 1].name) {
            why = "the same file twice in the index: " + out.entries[i].name;
            return false;
        }
    return true;
}

const ArchiveEntry* FindArchiveEntry(const Archive& archive, const std::string& name) {
    auto it = std::lower_bound(archive.entries.begin(), archive.entries.end(), name,
                               [](const ArchiveEntry& e, const std::string& n) { return e.name < n; });
    // Only an exact name match counts. The pointer stays valid only while entries is unchanged.
    return it != archive.entries.end() && it->name == name ? &*it : nullptr;
}

long ReadArchiveEntry(std::FILE* file, const std::string& key, const ArchiveEntry& entry, uint8_t* out,
                      size_t capacity) {
    // At most capacity bytes are stored, but the full size is returned, so a caller can spot a
    // short read: size 5000 with capacity 4096 stores 4096 and returns 5000.
    const size_t n = std::min<size_t>(capacity, entry.size);
    if (n > 0) {
        if (std::fseek(file, static_cast<long>(entry.offset), SEEK_SET) != 0 || std::fread(out, 1, n, file) != n)
            return -1;
        // The bytes are unscrambled at the entry's own offset, because the mask depends on the
        // archive position.
        ScrambleArchiveBytes(out, n, entry.offset, key);
    }
    return static_cast<long>(entry.size);
}

std::vector<uint8_t> BuildArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files,
                                  const std::string& key) {
    std::vector<uint8_t> index;
    uint32_t indexSize = 0;
    // The index size is summed first so the first data offset is known: one 5-byte name gives 2 +
    // 5 + 8 = 15 index bytes, with the data at 31.
    for (const auto& f : files) indexSize += 2 + static_cast<uint32_t>(f.first.size()) + 8;
    uint32_t offset = 16 + indexSize;
    for (const auto& f : files) {
        index.push_back(static_cast<uint8_t>(f.first.size()));
        index.push_back(static_cast<uint8_t>(f.first.size() >> 8));
        index.insert(index.end(), f.first.begin(), f.first.end());
        PutU32(index, offset);
        PutU32(index, static_cast<uint32_t>(f.second.size()));
        offset += static_cast<uint32_t>(f.second.size());
    }
    std::vector<uint8_t> out(kArchiveMagic, kArchiveMagic + 8);
    PutU32(out, static_cast<uint32_t>(files.size()));
    PutU32(out, indexSize);
    // The header stays plain. The index is scrambled at position 16, and each file's data at the
    // position it lands on, which matches the offset written in its entry.
    ScrambleArchiveBytes(index.data(), index.size(), 16, key);
    out.insert(out.end(), index.begin(), index.end());
    for (const auto& f : files) {
        const size_t at = out.size();
        out.insert(out.end(), f.second.begin(), f.second.end());
        ScrambleArchiveBytes(out.data() + at, f.second.size(), at, key);
    }
    return out;
}

}  // namespace kit

// game_files.dat: the whole game_files tree in one file, lightly scrambled with a key so that
// the pictures and sounds are not lying about as plain files. It is not encryption.
//
// Layout (all integers little-endian):
//   "HRTMARC1"          8 bytes, plain
//   count               u32, plain: number of files
//   index size          u32, plain: bytes of the index that follows
//   index               scrambled: per file, u16 name length, the name ("graph/game/x.png"),
//                       u32 offset of the data from the start of the archive, u32 size
//   data                scrambled, each file's bytes at its offset
// A byte at archive position p is stored XOR Mask(key, p), so any part can be read alone.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kit {

struct ArchiveEntry {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
};

struct Archive {
    std::vector<ArchiveEntry> entries;   // sorted by name
    uint64_t fileSize = 0;
};

constexpr char kArchiveMagic[9] = "HRTMARC1";
constexpr uint32_t kArchiveMaxFiles = 65536;
constexpr uint32_t kArchiveMaxName = 1024;

// Scrambles or unscrambles (the same operation) bytes that sit at archive position `position`.
void ScrambleArchiveBytes(uint8_t* bytes, size_t size, uint64_t position, const std::string& key);

// Reads and checks the index. False (with a reason) when the header is wrong, the index is cut
// short or longer than its files, a name is empty, too long or given twice, or any file would lie
// outside the archive.
bool OpenArchive(std::FILE* file, const std::string& key, Archive& out, std::string& why);

// The entry of `name`, or nullptr.
const ArchiveEntry* FindArchiveEntry(const Archive& archive, const std::string& name);

// Reads one file's bytes (at most capacity stored); returns its size, or -1 on a read error.
long ReadArchiveEntry(std::FILE* file, const std::string& key, const ArchiveEntry& entry, uint8_t* out,
                      size_t capacity);

// Packs files (name in the archive, bytes) into archive bytes.
std::vector<uint8_t> BuildArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files,
                                  const std::string& key);

}  // namespace kit

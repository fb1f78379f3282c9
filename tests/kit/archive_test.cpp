// game_files.dat: the game plays from it when the folder is absent, and a damaged one is a
// clear failure, never a crash or a read outside the file.
#include <fstream>
#include <iterator>

#include "headless_test.h"
#include "kit/archive.h"
#include "kit/kit.h"

namespace fs = std::filesystem;

using ArchiveTest = HeadlessTest;

namespace {

// Collects every regular file under `folder` as a pair of its path relative to `folder` with '/'
// separators (from generic_string, on every platform) and its whole contents, the form
// BuildArchive takes; the order is whatever the directory walk gives.
std::vector<std::pair<std::string, std::vector<uint8_t>>> TreeOf(const fs::path& folder) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        files.emplace_back(fs::relative(e.path(), folder).generic_string(),
                           std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }
    return files;
}

// Writes `v` little-endian over the four bytes from `at`, so 0x7FFFFFFF becomes FF FF FF 7F; the
// caller keeps `at + 4` within the vector.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

TEST_F(ArchiveTest, GamePlaysFromTheArchiveWhenTheFolderIsAbsent) {
    // The names are stored relative to game_files itself, without that prefix, as in the test
    // below that reads them back as "game_files/" + name.
    const fs::path root = CopyGameFiles();
    const auto archive = kit::BuildArchive(TreeOf(root / "game_files"), HOROTAMU_ARCHIVE_KEY);
    WriteBytes(root / "game_files.dat", archive);
    // With the folder gone the archive is the only place the files can come from, so a clean load
    // after 8 frames shows it was read.
    fs::remove_all(root / "game_files");
    kit::headless::SetRoot(root.string());
    const RunResult r = Run("", 8);
    EXPECT_EQ(r.scene, 30);
    EXPECT_EQ(game.frame.loadFailed, 0);
    FinishRun(game);
}

TEST_F(ArchiveTest, ReadsEachFileBackAndFindsNothingElse) {
    // A short file, one in a subfolder and an empty one, so a zero-length entry is read back too.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {"a.txt", {1, 2, 3}}, {"graph/b.png", std::vector<uint8_t>(1000, 7)}, {"empty", {}}};
    const fs::path root = scratch / "pack";
    WriteBytes(root / "game_files.dat", kit::BuildArchive(files, HOROTAMU_ARCHIVE_KEY));
    kit::headless::SetRoot(root.string());
    for (const auto& [name, bytes] : files) {
        // One byte more than the file, so a result equal to the file's size shows the read stopped
        // at the file's end instead of filling the buffer.
        std::vector<uint8_t> out(bytes.size() + 1);
        ASSERT_EQ(kit::ReadGameFile(("game_files/" + name).c_str(), out.data(), out.size()),
                  static_cast<long>(bytes.size()));
        out.resize(bytes.size());
        EXPECT_EQ(out, bytes) << name;
    }
    // A name not in the archive gives -1, even with no buffer and a size of zero.
    EXPECT_EQ(kit::ReadGameFile("game_files/missing", nullptr, 0), -1);
}

TEST_F(ArchiveTest, DamagedArchivesAreRefused) {
    // Each damaged case is a copy of this valid two-file archive with one change, named by its
    // label.
    const auto good = kit::BuildArchive({{"x", {1, 2, 3, 4}}, {"y", {5}}}, HOROTAMU_ARCHIVE_KEY);
    auto badMagic = good;
    badMagic[0] = 'X';
    auto hugeCount = good;
    PutU32(hugeCount, 8, 0xFFFFFFFF);
    auto hugeIndex = good;
    PutU32(hugeIndex, 12, 0x7FFFFFFF);
    auto truncated = good;
    truncated.resize(good.size() - 1);   // the last file now ends past the archive
    // Ten bytes end inside the header, before the field at byte 12 that the "huge index" case
    // overwrites.
    auto headerOnly = std::vector<uint8_t>(good.begin(), good.begin() + 10);
    auto wrongKey = kit::BuildArchive({{"x", {1, 2, 3, 4}}, {"y", {5}}}, "another");
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {{"bad magic", badMagic},   {"huge count", hugeCount}, {"huge index", hugeIndex},
                 {"truncated", truncated},  {"header only", headerOnly}, {"wrong key", wrongKey},
                 {"empty", {}}};
    // Each case goes into an anonymous temporary file (the empty case writes nothing) and must be
    // refused with the game's key.
    for (const auto& c : cases) {
        std::FILE* f = std::tmpfile();
        if (!c.bytes.empty()) std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        kit::Archive archive;
        std::string why;
        EXPECT_FALSE(kit::OpenArchive(f, HOROTAMU_ARCHIVE_KEY, archive, why)) << c.what;
        std::fclose(f);
    }
    // The undamaged archive opens with the same key, so the refusals above come from the damage
    // and not from how the file was set up.
    std::FILE* f = std::tmpfile();
    std::fwrite(good.data(), 1, good.size(), f);
    kit::Archive archive;
    std::string why;
    EXPECT_TRUE(kit::OpenArchive(f, HOROTAMU_ARCHIVE_KEY, archive, why)) << why;
    std::fclose(f);
}

TEST_F(ArchiveTest, DamagedArchiveGivesTheFailureScreen) {
    const fs::path root = scratch / "bad";
    // 64 copies of one byte value stand in for an archive; the run must end abruptly and report
    // scene -99 instead of crashing.
    WriteBytes(root / "game_files.dat", std::vector<uint8_t>(64, 0x42));
    kit::headless::SetRoot(root.string());
    const RunResult r = Run("", 20);
    EXPECT_EQ(r.outcome, FrameOutcome::kEndAbrupt);
    EXPECT_EQ(r.scene, -99);
}

TEST_F(ArchiveTest, FailedPicturesGiveMinusOneAndDrawNothing) {
    Run("", 1);
    int cells[4];
    // A missing sheet gives -1 and also sets each of the four handles to -1.
    EXPECT_EQ(kit::LoadCells("game_files/graph/menu/nothing.png", 4, 2, 2, 8, 8, cells), -1);
    for (int c : cells) EXPECT_EQ(c, -1);
    // A sheet smaller than its grid is refused too.
    EXPECT_EQ(kit::LoadCells("game_files/graph/menu/font_num_001.png", 4, 2, 2, 64, 64, cells), -1);
    EXPECT_EQ(kit::LoadImage("game_files/graph/menu/nothing.png"), -1);
    // After clearing, a draw with handle -1 and one with handle 0 must leave every pixel black in
    // its colour bytes; the alpha byte is masked off.
    kit::ClearTarget();
    kit::Draw(0, 0, -1);
    kit::Draw(0, 0, 0);
    std::vector<uint32_t> pixels(320 * 240);
    ASSERT_TRUE(kit::headless::ReadPicture(game.frame.offscreen, pixels.data(), 320, 240));
    for (uint32_t p : pixels) ASSERT_EQ(p & 0xFFFFFF, 0u);
    FinishRun(game);
}

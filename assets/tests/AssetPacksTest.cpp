/*
 * Tests pack unpacking and the resources built into the program, each against a private temporary
 * data folder. The DataFolder fixture points XDG_DATA_HOME at a fresh folder, so UnpackPack,
 * UnpackArchive and PackFolderReady write nowhere else, and restores the variable afterwards.
 * Helpers snapshot folder contents, build zips in memory and list a resource's entry names in
 * archive order. The first tests cover skipping present files, refusing paths that leave the
 * folder, the name filter and the size limits. The rest open the shipped packs and check their
 * layout and formats by reading headers and walking pattern records and symbol path data.
 */
#include "AssetPacks.h"

#include "../../testing/TestPacks.h"
#include "DebugLog.h"
#include "Resources.h"
#include "SysUtils.h"
#include "ZipReader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

using namespace pixmora;
namespace fs = std::filesystem;

namespace {

// A private data folder per test: XDG_DATA_HOME points into a fresh temporary folder.
class DataFolder : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so concurrent runs and different
    // tests never share a folder; removing it first clears anything left by an earlier run that
    // stopped halfway.
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("pixmora-assets-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        // Keep both whether the variable existed and its value, because an unset variable and an
        // empty one are different; TearDown restores exactly the state found here.
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old) oldXdg_ = old;
        hadXdg_ = old != nullptr;
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
    }
    // The environment is restored before the folder is deleted, so nothing run later sees a path
    // that no longer exists.
    void TearDown() override {
        if (hadXdg_)
            setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        fs::remove_all(root_);
    }
    // The folder the tests expect the pack functions to use beneath XDG_DATA_HOME.
    fs::path Data() const { return root_ / "ZentroxPixmora"; }

    fs::path root_;
    std::string oldXdg_;
    bool hadXdg_ = false;
};

// Maps every regular file below the folder, at any depth, to its full contents; folders themselves
// are left out, so comparing two snapshots catches any file that was added, removed or rewritten
// with new bytes.
std::map<fs::path, std::string> Snapshot(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// Truncates any existing file, so the new text replaces the old content completely.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t fill = 'x') {
    return std::vector<std::uint8_t>(n, fill);
}

// A zip in memory from (name, content) pairs; a name ending in '/' is a folder.
std::vector<std::uint8_t>
MakeZip(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries) {
    // Converts the byte vectors into the string contents that test::MakeZip takes, keeping the
    // entries in their given order.
    std::vector<test::TestZipEntry> list;
    for (const auto& [name, data] : entries)
        list.push_back({name, std::string(data.begin(), data.end())});
    return test::MakeZip(list);
}

// Entry names of a "bin" resource in archive order, or an empty list when the resource is absent;
// the pack tests treat index 0 as the pack's folder entry.
std::vector<std::string> Names(std::string_view resource) {
    auto bytes = FindResource(resource, "bin");
    std::vector<std::string> names;
    if (!bytes) return names;
    ZipReader zip(*bytes);
    for (std::size_t i = 0; i < zip.Count(); ++i)
        names.push_back(zip.Name(i));
    return names;
}

// Little-endian 32-bit read: bytes 01 00 00 00 at `at` give 1. The top byte is widened to uint32
// before shifting by 24, so a high bit lands in the sign position without a signed overflow.
std::int32_t I32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24);
}

} // namespace

using UnpackTest = DataFolder;

// UnpackPack takes a resource name, a folder name and a minimum entry size. A first run fills
// Frames with 22 files and Patterns with 96, and PackFolderReady turns from false to true.
TEST_F(UnpackTest, FirstRunUnpacksFramesAndPatternsAndASecondRunWritesNothing) {
    ASSERT_FALSE(PackFolderReady(Data() / "Frames"));
    ASSERT_TRUE(UnpackPack("QRX_Frames", "Frames", 32));
    ASSERT_TRUE(UnpackPack("QRX_Patterns", "Patterns", 32));
    EXPECT_EQ(Snapshot(Data() / "Frames").size(), 22u);
    EXPECT_EQ(Snapshot(Data() / "Patterns").size(), 96u);
    EXPECT_TRUE(fs::exists(Data() / "Frames" / "Frame1 TopLeft.png"));
    EXPECT_TRUE(fs::exists(Data() / "Frames" / "Frame11 Top.png"));
    EXPECT_TRUE(PackFolderReady(Data() / "Frames"));
    EXPECT_TRUE(PackFolderReady(Data() / "Patterns"));

    // Files already there are never overwritten, even when they differ from the pack.
    WriteText(Data() / "Frames" / "Frame2 Top.png", "edited by the user");
    // This snapshot includes the file the user edited; the second run has to leave every byte, and
    // even the pattern file's modification time, unchanged, so a file is not rewritten even when
    // the new content would be identical.
    auto before = Snapshot(Data());
    auto stamp = fs::last_write_time(Data() / "Patterns" / "Pattern0001.ppdf");
    ASSERT_TRUE(UnpackPack("QRX_Frames", "Frames", 32));
    ASSERT_TRUE(UnpackPack("QRX_Patterns", "Patterns", 32));
    EXPECT_EQ(Snapshot(Data()), before);
    EXPECT_EQ(fs::last_write_time(Data() / "Patterns" / "Pattern0001.ppdf"), stamp);
}

TEST_F(UnpackTest, AFolderWithThreeFilesLeftIsCompletedWithOnlyTheMissingFiles) {
    ASSERT_TRUE(UnpackPack("QRX_Patterns", "Patterns", 32));
    // The first three entries are kept and stamped with marker text and the rest are deleted;
    // three files are not enough for PackFolderReady, so the next run has to restore the 93
    // missing files around the markers.
    std::vector<fs::path> kept;
    for (auto& e : fs::directory_iterator(Data() / "Patterns")) {
        if (kept.size() < 3) {
            kept.push_back(e.path());
            WriteText(e.path(), "kept " + e.path().filename().string());
        } else {
            fs::remove(e.path());
        }
    }
    ASSERT_FALSE(PackFolderReady(Data() / "Patterns"));
    ASSERT_TRUE(UnpackPack("QRX_Patterns", "Patterns", 32));
    auto files = Snapshot(Data() / "Patterns");
    EXPECT_EQ(files.size(), 96u);
    // Each kept file must still hold its marker, proving the completion wrote only files that were
    // absent.
    for (auto& k : kept)
        EXPECT_EQ(files[k], "kept " + k.filename().string());
}

TEST_F(UnpackTest, EntriesThatWouldLeaveTheFolderAreSkippedAndLogged) {
    const std::string tag = std::to_string(getpid());
    // A file directly in the system temporary folder, the place where an absolute entry name would
    // land.
    const fs::path outside = fs::temp_directory_path() / ("pixmora-escape-" + tag);
    fs::remove(outside);
    // Each name tries a different way out of the target folder: parent steps, an absolute path,
    // parent steps after a real folder, backslash separators, a leading backslash and a drive
    // letter.
    const std::vector<std::string> bad = {
        "../escape-" + tag,           "../../escape-" + tag,           outside.string(),
        "Frames/../../escape-" + tag, "Frames\\..\\..\\escape-" + tag, "\\escape-" + tag,
        "C:\\escape-" + tag};
    // The first entry is the folder entry, which the unpacker never takes, so the bad names start
    // at the second entry.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries = {{"Frames/", {}}};
    for (auto& name : bad)
        entries.push_back({name, Bytes(100)});
    entries.push_back({"Frames/good.png", Bytes(100)});
    auto zip = MakeZip(entries);

    std::vector<std::string> log;
    // The sink captures every log line; it is reset to null once the call returns so later logging
    // does not write into this vector after it is gone.
    SetDebugLogSink([&](std::string_view line) { log.emplace_back(line); });
    const fs::path folder = Data() / "inner";
    std::vector<fs::path> targets;
    // Skipped entries do not make UnpackArchive fail; it still returns true, and the targets list
    // names only the files it accepted.
    EXPECT_TRUE(UnpackArchive(zip, folder, "", 32, &targets));
    SetDebugLogSink(nullptr);

    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(root_ / ("escape-" + tag)));
    EXPECT_FALSE(fs::exists(Data() / ("escape-" + tag)));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / ("escape-" + tag)));
    // Exactly one regular file exists anywhere under the test root, good.png; every bad name wrote
    // nothing anywhere.
    EXPECT_EQ(Snapshot(root_).size(), 1u);
    EXPECT_TRUE(fs::exists(folder / "Frames" / "good.png"));
    EXPECT_EQ(targets, std::vector<fs::path>{folder / "Frames" / "good.png"});
    // One log line per refused entry, each containing "skipped".
    EXPECT_EQ(log.size(), bad.size());
    for (auto& line : log)
        EXPECT_NE(line.find("skipped"), std::string::npos) << line;
}

TEST_F(UnpackTest, FilterWordMinimumSizeAndFirstEntry) {
    auto zip = MakeZip({{"GUI/", {}},
                        {"GUI/Frame Icons/001.jpg", Bytes(1025)},
                        {"GUI/Frame Icons/002.jpg", Bytes(1024)},
                        {"GUI/ColorPicker.png", Bytes(5000)},
                        {"GUI/Frame icons/003.jpg", Bytes(5000)}});
    std::vector<fs::path> targets;
    // Filter "Icons" with minimum 1024: 001.jpg (1025 bytes) is listed and written, 002.jpg
    // (exactly 1024) is listed but not written, ColorPicker.png lacks the word, and "Frame icons"
    // differs in case, so the last two are neither listed nor written.
    ASSERT_TRUE(UnpackArchive(zip, Data(), "Icons", 1024, &targets));
    // The filter is case-sensitive; entries at or below the minimum are listed but not written.
    EXPECT_EQ(targets, (std::vector<fs::path>{Data() / "GUI/Frame Icons/001.jpg",
                                              Data() / "GUI/Frame Icons/002.jpg"}));
    EXPECT_TRUE(fs::exists(Data() / "GUI/Frame Icons/001.jpg"));
    EXPECT_FALSE(fs::exists(Data() / "GUI/Frame Icons/002.jpg"));
    EXPECT_FALSE(fs::exists(Data() / "GUI/ColorPicker.png"));

    // The first entry is the pack's folder entry and is never taken, whatever its name.
    auto odd = MakeZip({{"Frames/first.png", Bytes(100)}, {"Frames/second.png", Bytes(100)}});
    ASSERT_TRUE(UnpackArchive(odd, Data(), "Frames", 32));
    EXPECT_FALSE(fs::exists(Data() / "Frames/first.png"));
    EXPECT_TRUE(fs::exists(Data() / "Frames/second.png"));

    // 300 bytes of 'x' are not a zip, and an unknown resource name cannot be opened; both calls
    // return false.
    std::vector<std::uint8_t> junk = Bytes(300);
    EXPECT_FALSE(UnpackArchive(junk, Data(), "", 0));
    EXPECT_FALSE(UnpackPack("QRX_NO_SUCH_PACK", "", 0));
}

TEST_F(UnpackTest, EntriesOverSixtyFourMegabytesUnpackedAreSkippedAndLogged) {
    // Zeros deflate to almost nothing: a small archive with an entry of 64 MB + 1 byte.
    const std::string huge(std::size_t(kMaxPackEntrySize) + 1, '\0');
    // The archive is written to disk outside the data folder so UnpackArchiveFile reads it from a
    // path rather than from memory.
    const fs::path file = root_ / "pack.zip";
    {
        const auto zip = test::MakeZip({{"Backgrounds/", {}},
                                        {"Backgrounds/huge.png", huge},
                                        {"Backgrounds/small.png", test::Noise(2000)}});
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(zip.data()), std::streamsize(zip.size()));
    }
    std::vector<std::string> log;
    SetDebugLogSink([&](std::string_view line) { log.emplace_back(line); });
    std::vector<fs::path> targets;
    EXPECT_TRUE(UnpackArchiveFile(file, Data(), "Backgrounds", 1024, &targets));
    SetDebugLogSink(nullptr);
    EXPECT_FALSE(fs::exists(Data() / "Backgrounds/huge.png"));
    EXPECT_TRUE(fs::exists(Data() / "Backgrounds/small.png"));
    EXPECT_EQ(targets, std::vector<fs::path>{Data() / "Backgrounds/small.png"});
    // Only the oversized entry is logged, and its line names it; a missing archive file makes
    // UnpackArchiveFile return false.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("huge.png"), std::string::npos) << log[0];
    EXPECT_FALSE(UnpackArchiveFile(root_ / "missing.zip", Data(), "", 0));
}

// Files are counted through all subfolders: three spread over two levels are not ready, a fourth
// makes the folder ready, and a path naming a file is never a ready folder.
TEST_F(UnpackTest, FolderIsReadyWithMoreThanThreeFilesCountedThroughSubfolders) {
    const fs::path f = Data() / "Ready";
    EXPECT_FALSE(PackFolderReady(f));
    fs::create_directories(f / "sub" / "deeper");
    WriteText(f / "a", "1");
    WriteText(f / "sub" / "b", "1");
    WriteText(f / "sub" / "deeper" / "c", "1");
    EXPECT_FALSE(PackFolderReady(f));
    WriteText(f / "sub" / "deeper" / "d", "1");
    EXPECT_TRUE(PackFolderReady(f));
    EXPECT_FALSE(PackFolderReady(f / "a")); // a file is not a folder
}

// PackEntryTarget turns backslashes into separators and drops "." steps, and refuses empty names,
// folder entries, absolute paths, a leading backslash, parent steps, names that end at or above
// the base, and drive letters with or without a slash.
TEST(PackEntryTarget, KeepsInnerPathsAndRejectsEscapes) {
    const fs::path base = "/data/ZentroxPixmora";
    EXPECT_EQ(PackEntryTarget(base, "Frames\\Frame1 Top.png"), base / "Frames" / "Frame1 Top.png");
    EXPECT_EQ(PackEntryTarget(base, "GUI/./Frame Icons/001.jpg"),
              base / "GUI" / "Frame Icons" / "001.jpg");
    for (const char* bad :
         {"", "Frames/", "/etc/passwd", "\\x", "..", "a/../../b", "a/..", "C:/x", "c:x"})
        EXPECT_FALSE(PackEntryTarget(base, bad)) << bad;
}

// The lookup ignores case in the resource name, the resource type and the entry name, and accepts
// either separator; both spellings return the same bytes, which start with the pattern magic
// "FDPP".
TEST(ExtractPackEntry, FindsEntriesWithEitherSeparatorAndAnyCase) {
    std::vector<std::uint8_t> a, b;
    ASSERT_TRUE(ExtractPackEntry("QRX_Patterns", "bin", "Patterns\\Pattern0001.ppdf", a));
    ASSERT_TRUE(ExtractPackEntry("qrx_patterns", "BIN", "patterns/pattern0001.PPDF", b));
    EXPECT_EQ(a, b);
    ASSERT_GE(a.size(), 20u);
    EXPECT_EQ(std::string(a.begin(), a.begin() + 4), "FDPP");

    // Pattern0050 is not in the pack; the output is cleared once the archive has been opened, even
    // though the entry is not found.
    std::vector<std::uint8_t> stream = {1, 2, 3};
    EXPECT_FALSE(ExtractPackEntry("QRX_Patterns", "bin", "Patterns\\Pattern0050.ppdf", stream));
    EXPECT_TRUE(stream.empty()); // emptied once the archive was open
    stream = {1, 2, 3};
    // A wrong resource type or a missing resource fails before any archive is opened, so the three
    // bytes already in the output stay.
    EXPECT_FALSE(ExtractPackEntry("QRX_Patterns", "png", "Patterns\\Pattern0001.ppdf", stream));
    EXPECT_FALSE(ExtractPackEntry("QRX_Missing", "bin", "x", stream));
    EXPECT_EQ(stream.size(), 3u); // nothing was opened, nothing touched
}

// Entry 0 of each pack is its folder name with a trailing slash; every later entry starts with
// that folder (rfind at position 0 is a prefix test) and is a file, not a nested folder entry.
TEST(Packs, EveryPackStartsWithItsFolderEntryAndHoldsOnlyItsFiles) {
    const std::vector<std::pair<std::string, std::string>> packs = {
        {"QRX_Adjustments", "Adjustments/"},
        {"QRX_Frames", "Frames/"},
        {"QRX_GUI", "GUI/"},
        {"QRX_Patterns", "Patterns/"},
        {"QRX_Symbol", "Symbol/"},
        {"QRX_textures", "textures/"}};
    for (auto& [pack, folder] : packs) {
        auto names = Names(pack);
        ASSERT_FALSE(names.empty()) << pack;
        EXPECT_EQ(names[0], folder) << pack;
        for (std::size_t i = 1; i < names.size(); ++i) {
            EXPECT_EQ(names[i].rfind(folder, 0), 0u) << names[i];
            EXPECT_NE(names[i].back(), '/') << names[i];
        }
    }
}

TEST(Packs, FramesHaveTwoMatchingPiecesEach) {
    auto names = Names("QRX_Frames");
    // The 22 distinct names after the folder entry are eleven frames, each with a Top and a
    // TopLeft piece.
    std::set<std::string> set(names.begin() + 1, names.end());
    EXPECT_EQ(set.size(), 22u);
    for (int i = 1; i <= 11; ++i) {
        std::string n = "Frames/Frame" + std::to_string(i);
        std::vector<std::uint8_t> top, corner;
        ASSERT_TRUE(ExtractPackEntry("QRX_Frames", "bin", n + " Top.png", top)) << n;
        ASSERT_TRUE(ExtractPackEntry("QRX_Frames", "bin", n + " TopLeft.png", corner)) << n;
        // PNG header: width and height big-endian at offsets 16 and 20.
        auto size = [](const std::vector<std::uint8_t>& b, int at) {
            return int(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
        };
        EXPECT_EQ(size(corner, 16), size(corner, 20)) << n << ": the corner is square";
        EXPECT_EQ(size(top, 20), size(corner, 20)) << n << ": edge and corner heights match";
        EXPECT_GE(size(corner, 16), 26) << n << ": the frame reaches the pattern's 25-pixel inset";
        // For frame 1 the corner is exactly 31 pixels wide and the edge piece 30.
        if (i == 1) {
            EXPECT_EQ(size(corner, 16), 31);
            EXPECT_EQ(size(top, 16), 30);
        }
    }
}

TEST(Packs, GuiHoldsTheChartAndElevenIconsLargerThanTheMinimum) {
    auto names = Names("QRX_GUI");
    std::vector<std::string> icons;
    // Every entry whose name contains "Icons" counts, and the test expects them in archive order
    // from 001 to 011.
    for (auto& n : names)
        if (n.find("Icons") != std::string::npos) icons.push_back(n);
    ASSERT_EQ(icons.size(), 11u);
    EXPECT_EQ(icons.front(), "GUI/Frame Icons/001.jpg");
    EXPECT_EQ(icons.back(), "GUI/Frame Icons/011.jpg");
    for (auto& n : icons) {
        std::vector<std::uint8_t> b;
        ASSERT_TRUE(ExtractPackEntry("QRX_GUI", "bin", n, b));
        // Every icon is larger than 1024 bytes, so the 1024-byte minimum used in UnpackArchive
        // keeps all eleven.
        EXPECT_GT(b.size(), 1024u) << n;
    }
    std::vector<std::uint8_t> chart;
    ASSERT_TRUE(ExtractPackEntry("QRX_GUI", "bin", "GUI\\ColorPicker.png", chart));
    // The four PNG bytes are passed in reverse so that I32's little-endian read yields the
    // big-endian width: 184 wide and 88 high.
    EXPECT_EQ(I32({chart[19], chart[18], chart[17], chart[16]}, 0), 184);
    EXPECT_EQ(I32({chart[23], chart[22], chart[21], chart[20]}, 0), 88);
}

// Walks a pattern file the way the collage reads it and reports where it stopped.
TEST(Packs, EveryPatternFileParsesExactlyToItsEnd) {
    auto names = Names("QRX_Patterns");
    // 97 names are the folder entry plus 96 pattern files.
    ASSERT_EQ(names.size(), 97u);
    std::set<int> numbers;
    for (std::size_t i = 1; i < names.size(); ++i) {
        int n = 0;
        ASSERT_EQ(std::sscanf(names[i].c_str(), "Patterns/Pattern%04d.ppdf", &n), 1) << names[i];
        numbers.insert(n);
        std::vector<std::uint8_t> b;
        ASSERT_TRUE(ExtractPackEntry("QRX_Patterns", "bin", names[i], b));
        ASSERT_GE(b.size(), 21u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "FDPP");
        EXPECT_EQ(I32(b, 4), 1);
        int count = I32(b, 8), w = I32(b, 12), h = I32(b, 16);
        EXPECT_GT(count, 0);
        std::size_t at = 20;
        // Reads the next 32-bit field; with fewer than four bytes left it throws, which gtest
        // reports as a failure instead of reading past the buffer.
        auto next = [&] {
            if (at + 4 > b.size()) throw std::out_of_range(names[i]);
            auto v = I32(b, at);
            at += 4;
            return v;
        };
        // Points may lie one unit outside the pattern's width and height on every side.
        auto inside = [&](int x, int y) {
            EXPECT_TRUE(x >= -1 && y >= -1 && x <= w + 1 && y <= h + 1) << names[i];
        };
        for (int s = 0; s < count; ++s) {
            int kind = next();
            next(); // colour
            switch (kind) {
            case 1:
            // Kinds 1 and 5 hold left, top, right and bottom, with left strictly below right and
            // top strictly below bottom.
            case 5: {
                int l = next(), t = next(), r = next(), bo = next();
                EXPECT_TRUE(l < r && t < bo) << names[i];
                inside(l, t), inside(r, bo);
                break;
            }
            // Kind 2 holds a point count of at least 3, followed by that many x,y pairs.
            case 2: {
                int m = next();
                EXPECT_GE(m, 3);
                for (int k = 0; k < m; ++k) {
                    int x = next();
                    inside(x, next());
                }
                break;
            }
            // Kind 3 holds a centre, two further values and a count from 3 to 100.
            case 3: {
                int cx = next(), cy = next();
                next(), next();
                int n3 = next();
                EXPECT_TRUE(n3 >= 3 && n3 <= 100);
                inside(cx, cy);
                break;
            }
            case 4: {
                // Kind 4 holds four values, a count n4 from 2 to 100, then 3*n4+1 pairs: n4 = 2
                // means 7 pairs, 14 fields.
                next(), next(), next(), next();
                int n4 = next(), m = next();
                EXPECT_TRUE(n4 >= 2 && n4 <= 100);
                EXPECT_EQ(m, 3 * n4 + 1) << names[i];
                for (int k = 0; k < m; ++k)
                    next(), next();
                break;
            }
            default:
                FAIL() << names[i] << ": kind " << kind;
            }
        }
        // The record walk must end exactly at the file's last byte, so trailing data fails the
        // test as well as a short file does.
        EXPECT_EQ(at, b.size()) << names[i];
    }
    // 96 distinct numbers spread from 1 to 97, so exactly one number in that range is unused.
    EXPECT_EQ(numbers.size(), 96u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 97);
}

TEST(Resources, PicturesDecodeAtTheirSizes) {
    struct Case {
        const char* name;
        bool png;
        int w, h;
    };
    // Resource names are looked up without regard to case, as the spellings of mask2 and Mask3
    // show.
    for (Case c : {Case{"QRX_MASK1", true, 640, 640}, Case{"qrx_mask2", true, 640, 644},
                   Case{"QRX_Mask3", true, 640, 650}, Case{"QRX_RAINBOW", false, 600, 600},
                   Case{"QRX_SUNSHINE", false, 600, 600}}) {
        auto b = c.png ? LoadPngResource(c.name) : LoadJpegResource(c.name);
        ASSERT_TRUE(b) << c.name;
        EXPECT_EQ(b->Width(), c.w) << c.name;
        EXPECT_EQ(b->Height(), c.h) << c.name;
    }
    // A mask is a frame: see-through in the middle, covering at the rim.
    for (const char* mask : {"QRX_MASK1", "QRX_MASK2", "QRX_MASK3"}) {
        auto m = LoadPngResource(mask);
        ASSERT_TRUE(m);
        // The centre pixel of each mask is fully transparent and the pixel at (1,1) is almost
        // opaque.
        EXPECT_EQ(AlphaComponent(m->Pixel(m->Width() / 2, m->Height() / 2)), 0) << mask;
        EXPECT_GT(AlphaComponent(m->Pixel(1, 1)), 200) << mask;
    }
    // The PNG and JPEG loaders only accept resources of their own type.
    EXPECT_FALSE(LoadPngResource("QRX_RAINBOW")); // a JPEG resource is not a PNG one
    EXPECT_FALSE(LoadJpegResource("QRX_MASK2"));
    EXPECT_FALSE(LoadPngResource("QRX_NONE"));

    auto bmp = FindResource("QRX_FILTER", "bmp");
    ASSERT_TRUE(bmp);
    // The first 54 bytes of the BMP hold its headers: width 64 at offset 18, height 60 at offset
    // 22, 24 bits per pixel at offset 28.
    std::vector<std::uint8_t> head(bmp->begin(), bmp->begin() + 54);
    EXPECT_EQ(head[0], 'B');
    EXPECT_EQ(I32(head, 18), 64);
    EXPECT_EQ(I32(head, 22), 60);
    EXPECT_EQ(head[28], 24);
    // 64 pixels at 3 bytes make 192-byte rows, already a multiple of four and so unpadded: 54 + 60
    // × 192 bytes in total.
    EXPECT_EQ(bmp->size(), 54u + 60u * 192u);
}

TEST(Resources, PackListNamesTheTwentyTwoPicturePacks) {
    auto res = FindResource("QRX_graphics", "bin");
    ASSERT_TRUE(res);
    std::string text(res->begin(), res->end());
    EXPECT_NE(text.back(), '\n');
    std::vector<std::string> names;
    std::size_t start = 0;
    // Lines are separated by CRLF and the text has no final newline; each line is a name, optional
    // spaces, "=" and a value containing "/photos/<name>.zip". When no further CRLF is found, the
    // rest of the text is the last line.
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        std::string name = line.substr(0, line.find('='));
        // Trailing spaces before "=" are dropped; a name made only of spaces is erased completely,
        // since npos + 1 is 0.
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
        EXPECT_NE(line.find("/photos/" + name + ".zip"), std::string::npos) << line;
        if (end == std::string::npos) break;
        start = end + 2;
    }
    const std::vector<std::string> expected = {
        "Blush",    "Eyebrows", "Eyelashes",     "Eyeshadow",  "Pupil",  "Glasses",
        "Necklace", "Hat",      "Imperialcrown", "Spoof",      "Wig",    "Headdress",
        "Mask",     "Muffler",  "FunnyObject",   "Woundplast", "Carton", "Earrings",
        "Heart",    "Bow",      "Flower",        "Fingernail"};
    EXPECT_EQ(names, expected);
}

TEST(Curves, PresetsComeFromThePackAndElseFromTheProgramFolder) {
    // A four-pixel grey ramp 0, 60, 120, 180, so a changed curve visibly changes at least one
    // output pixel.
    TBitmap32 grey(4, 1);
    for (int x = 0; x < 4; ++x)
        grey.SetPixel(x, 0,
                      Color32(std::uint8_t(60 * x), std::uint8_t(60 * x), std::uint8_t(60 * x)));
    // Runs the tool on the combined RGB channel and returns the result, so two tools can be
    // compared by their output.
    auto run = [&](TgmCurvesTool& tool) {
        TBitmap32 out;
        tool.Execute(out, chRGB);
        return out;
    };

    std::vector<std::uint8_t> file;
    ASSERT_TRUE(ExtractPackEntry("QRX_ADJUSTMENTS", "BIN", "Adjustments\\SoftElegance.gcv", file));
    // A preset inside the pack is exactly TgmCurvesTool::kFileSize bytes.
    EXPECT_EQ(file.size(), TgmCurvesTool::kFileSize);

    TgmCurvesTool tool(grey);
    // Every tool here is prepared the same way, with BuildLut(3) and then ResetAllChannels, so
    // their outputs can be compared; this first output is the unchanged baseline.
    tool.BuildLut(3);
    tool.ResetAllChannels();
    TBitmap32 identity = run(tool);
    EXPECT_TRUE(LoadCurvesPreset("Adjustments\\SoftElegance.gcv", tool));
    EXPECT_NE(run(tool), identity);

    // Absent everywhere: false, and the tool keeps what it had.
    TgmCurvesTool fresh(grey);
    fresh.BuildLut(3);
    fresh.ResetAllChannels();
    EXPECT_FALSE(LoadCurvesPreset("Adjustments\\NoSuchPreset.gcv", fresh));
    EXPECT_EQ(run(fresh), identity);

    // A loose file beside the program is the fallback (a temporary program folder, so
    // nothing lands beside the test program).
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    // GetExeDir is redirected to the temporary folder; the Cleanup destructor puts it back even
    // when an assertion ends the test early.
    SetExeDirForTests(program.path().toStdString());
    struct Cleanup {
        ~Cleanup() { SetExeDirForTests({}); }
    } cleanup;
    const fs::path folder = fs::path(GetExeDir()) / "Adjustments";
    fs::create_directories(folder);
    const fs::path loose = folder / "LooseTest.gcv";
    std::ofstream(loose, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    TgmCurvesTool other(grey);
    other.BuildLut(3);
    other.ResetAllChannels();
    // This name is not in the pack, so only the loose copy can load it; it holds the same bytes as
    // the pack preset, so the output must match.
    EXPECT_TRUE(LoadCurvesPreset("Adjustments\\" + loose.filename().string(), other));
    EXPECT_EQ(run(other), run(tool));
    fs::remove(loose);
}

namespace {
// Checks path data: M, L, C, Z (either case), each drawing command followed by whole
// groups of numbers, every figure starting with a move.
bool ValidPathData(const std::string& s, std::string& why) {
    std::size_t i = 0;
    char cmd = 0;
    int numbers = 0;
    auto groupOk = [&] {
        int need = (cmd == 'C' || cmd == 'c') ? 6 : 2;
        if (cmd == 'Z' || cmd == 'z') need = 0;
        return need == 0 ? numbers == 0 : numbers > 0 && numbers % need == 0;
    };
    while (i < s.size()) {
        char c = s[i];
        if (c == ' ' || c == ',' || c == '\t') {
            ++i;
        } else if (std::strchr("MLCZmlcz", c)) {
            // The previous command's numbers are checked only when the next command starts; the
            // last command is checked after the loop ends.
            if (cmd && !groupOk()) return why = std::string("bad group before ") + c, false;
            if (!cmd && c != 'M' && c != 'm') return why = "does not start with a move", false;
            cmd = c, numbers = 0, ++i;
        } else if (c == '-' || c == '+' || c == '.' ||
                   std::isdigit(static_cast<unsigned char>(c))) {
            char* end = nullptr;
            // strtod also takes exponents and signs; if it consumes nothing, as with a lone "-",
            // the text is not a number.
            std::strtod(s.c_str() + i, &end);
            if (end == s.c_str() + i) return why = "bad number", false;
            i = std::size_t(end - s.c_str());
            ++numbers;
        } else {
            return why = std::string("unexpected ") + c, false;
        }
    }
    if (!cmd || !groupOk()) return why = "bad ending", false;
    return true;
}
} // namespace

// The pack holds the six list files in this order. Each non-blank line (a lone "\r" left by CRLF
// counts as blank) is one path, with 190 to 223 per file, and ReadSymbolLists passes exactly one
// path per such line, each with its "\r" removed.
TEST(Symbols, SixListsOfPathsWithTheirOutlineCounts) {
    auto names = Names("QRX_Symbol");
    const std::vector<std::string> files = {"Symbol/Symbol.txt",      "Symbol/Webdings.txt",
                                            "Symbol/Wingdings.txt",   "Symbol/Wingdings 2.txt",
                                            "Symbol/Wingdings 3.txt", "Symbol/ZMsSerif.txt"};
    EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()), files);
    std::size_t total = 0;
    for (auto& f : files) {
        std::vector<std::uint8_t> b;
        ASSERT_TRUE(ExtractPackEntry("QRX_Symbol", "bin", f, b));
        std::size_t lines = 0;
        std::string text(b.begin(), b.end()), line;
        std::istringstream in(text);
        while (std::getline(in, line))
            if (!line.empty() && line != "\r") ++lines;
        EXPECT_GE(lines, 190u) << f;
        EXPECT_LE(lines, 223u) << f;
        total += lines;
    }
    std::vector<std::string> paths;
    ReadSymbolLists([&](const std::string& p) { paths.push_back(p); });
    EXPECT_EQ(paths.size(), total);
    for (auto& p : paths) {
        std::string why;
        EXPECT_TRUE(ValidPathData(p, why)) << why << ": " << p.substr(0, 80);
        EXPECT_EQ(p.find('\r'), std::string::npos);
    }
}

// Each bubble resource is a single line of valid path data.
TEST(Symbols, SpeechBubblesAreOnePathEach) {
    for (const char* name : {"QRX_POP1", "QRX_POP2", "QRX_SPEAKPOP", "QRX_STARPOP"}) {
        auto res = FindResource(name, "txt");
        ASSERT_TRUE(res) << name;
        std::string text(res->begin(), res->end()), why;
        EXPECT_EQ(text.find('\n'), std::string::npos) << name;
        EXPECT_TRUE(ValidPathData(text, why)) << name << ": " << why;
    }
}

// The capture window's third bubble is symbol 154: it must be the star bubble, only
// scaled into the symbols' 100-unit box (its points may run the other way round).
TEST(Symbols, Symbol154IsTheStarBubble) {
    // Takes every number that strtod can read and skips any character that does not start one,
    // pairs the numbers into points, then moves the box's corner to the origin and scales the
    // longer side to 100. With x from 10 to 60 and y from 0 to 20, s = 2 and (60,20) becomes
    // (100,40).
    auto points = [](const std::string& data) {
        std::vector<double> v;
        for (const char* p = data.c_str(); *p;) {
            char* end = nullptr;
            double d = std::strtod(p, &end);
            if (end == p)
                ++p;
            else
                v.push_back(d), p = end;
        }
        std::vector<std::pair<double, double>> xy;
        for (std::size_t i = 0; i + 1 < v.size(); i += 2)
            xy.emplace_back(v[i], v[i + 1]);
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (auto [x, y] : xy)
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        const double s = 100 / std::max(x1 - x0, y1 - y0);
        for (auto& [x, y] : xy)
            x = (x - x0) * s, y = (y - y0) * s;
        return xy;
    };
    // Index 154 counts across all six lists read one after another.
    const std::vector<std::string> symbols = ReadSymbolLists();
    ASSERT_GT(symbols.size(), 154u);
    auto res = FindResource("QRX_STARPOP", "txt");
    ASSERT_TRUE(res);
    const auto want = points(std::string(res->begin(), res->end()));
    const auto got = points(symbols[154]);
    // The point counts must match, and every symbol point must lie within 0.02 of some bubble
    // point, whatever the order, so points that run the other way round still pass.
    ASSERT_EQ(got.size(), want.size());
    for (auto [x, y] : got) {
        double nearest = 1e9;
        for (auto [wx, wy] : want)
            nearest = std::min(nearest, std::hypot(x - wx, y - wy));
        EXPECT_LT(nearest, 0.02) << x << "," << y;
    }
}

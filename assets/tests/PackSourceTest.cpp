/*
 * Tests where packs come from and how one becomes usable in the data folder. PackSource takes the
 * environment variable first, then the configuration file, then the program's own pack folder;
 * PreparePack and FetchPack copy a pack from a local source or give a server path to a downloader
 * callback, and refuse short, truncated, corrupt or non-zip files without leaving anything behind.
 * The fixture points the data, configuration and pack source variables into one temporary root
 * through EnvGuard objects and restores them in reverse order. The last tests open the packs the
 * program ships and unpack the background pack.
 */
#include "PackSource.h"

#include "../../testing/TestPacks.h"
#include "ImageIO.h"
#include "Resources.h"
#include "SysUtils.h"
#include "ZipReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

using namespace pixmora;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty vector, because the stream buffer reports end of
// file at once.
std::vector<std::uint8_t> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates missing parent folders, then writes the bytes over any existing file.
void WriteAll(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A valid pack of exactly `size` bytes: a folder entry, one stored file of noise, and
// the archive comment filling up to the size.
std::vector<std::uint8_t> PackOfSize(std::size_t size, std::uint8_t seed = 1) {
    // The archive comment is padded so the whole pack is exactly `size` bytes; different seeds
    // give different noise, so two packs of the same size can still be told apart.
    auto pack = test::MakeZipOfSize(
        {{"Hat/", {}}, {"Hat/Hat01.png", test::Noise(20000, seed), true}}, size);
    EXPECT_EQ(pack.size(), size);
    return pack;
}

// Sets an environment variable for the guard's lifetime and afterwards restores the earlier value,
// or unsets it if there was none; `name` has to outlive the guard.
class EnvGuard {
public:
    EnvGuard(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvGuard() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A fresh data folder and configuration folder, and a pack source folder of our own.
class PackSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("pixmora-packsrc-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "source");
        // Calling emplace on a guard that is already set destroys the old guard first, which
        // restores the previous value, so a test can change a variable repeatedly and the original
        // value still comes back at the end.
        data_.emplace("XDG_DATA_HOME", (root_ / "data").string());
        config_.emplace("XDG_CONFIG_HOME", (root_ / "config").string());
        server_.emplace("PIXMORA_ASSET_SERVER", (root_ / "source").string());
    }
    void TearDown() override {
        // The guards are reset in the reverse order of SetUp.
        server_.reset();
        config_.reset();
        data_.reset();
        fs::remove_all(root_);
    }
    fs::path Data() const { return root_ / "data" / "ZentroxPixmora"; }
    fs::path Source() const { return root_ / "source"; }
    // Top-level names in the data folder only, or an empty list when the folder does not exist;
    // used to catch temporary copies left behind.
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> names;
        if (fs::exists(Data()))
            for (auto& e : fs::directory_iterator(Data()))
                names.push_back(e.path().filename().string());
        return names;
    }

    fs::path root_;
    std::optional<EnvGuard> data_, config_, server_;
};

TEST_F(PackSourceTest, SettingEnvironmentAndDefault) {
    // The environment wins; "file://" and blanks are taken off.
    server_.emplace("PIXMORA_ASSET_SERVER", "  file:///srv/packs ");
    EXPECT_EQ(PackSource(), "/srv/packs");
    // Without it, the setting in pixmora.conf.
    server_.emplace("PIXMORA_ASSET_SERVER", "");
    fs::create_directories(root_ / "config" / "ZentroxPixmora");
    std::ofstream(root_ / "config" / "ZentroxPixmora" / "pixmora.conf")
        << "[General]\nAssetServer=https://packs.example.org/pixmora\n";
    EXPECT_EQ(PackSource(), "https://packs.example.org/pixmora");
    // Without both, the program's own pack folder.
    fs::remove(root_ / "config" / "ZentroxPixmora" / "pixmora.conf");
    EXPECT_EQ(PackSource(), LocalPackFolder());
    EXPECT_FALSE(LocalPackFolder().empty()) << "the build tree's pack folder";

    // Only http and https, in any case, count as network sources; local paths, other schemes and
    // the empty string do not.
    for (const auto& [source, network] :
         std::vector<std::pair<std::string, bool>>{{"https://a.example/", true},
                                                   {"HTTP://a.example", true},
                                                   {"/usr/share/zentrox-pixmora/packs/", false},
                                                   {"ftp://a.example", false},
                                                   {"", false}})
        EXPECT_EQ(IsNetworkPackSource(source), network) << source;
}

TEST_F(PackSourceTest, MissingPackIsCopiedFromTheLocalFolderWithoutDownload) {
    const auto pack = PackOfSize(40000);
    WriteAll(Source() / "Hat.zip", pack);
    bool asked = false;
    // With a local source the pack is copied and the downloader is never called; afterwards
    // Hat.zip is the only file in the data folder.
    EXPECT_TRUE(FetchPack("Hat.zip", [&](const std::string&, const std::string&) {
        asked = true;
        return false;
    }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(ReadAll(Data() / "Hat.zip"), pack);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"Hat.zip"}) << "no temporary copy left";
    // A second call keeps the present pack.
    WriteAll(Source() / "Hat.zip", PackOfSize(50000, 2));
    EXPECT_EQ(PreparePack("Hat.zip"), PackState::Ready);
    EXPECT_EQ(ReadAll(Data() / "Hat.zip"), pack);
}

TEST_F(PackSourceTest, PackOf32767BytesIsFetchedAgainAnd32768IsUsed) {
    const auto source = PackOfSize(45000, 3);
    WriteAll(Source() / "Hat.zip", source);

    // A 32767-byte pack in the data folder is replaced by the source's pack, while a 32768-byte
    // one is kept, so the usable minimum lies between the two.
    auto shortPack = PackOfSize(32767, 4);
    ASSERT_EQ(shortPack.size(), 32767u);
    WriteAll(Data() / "Hat.zip", shortPack);
    EXPECT_EQ(PreparePack("Hat.zip"), PackState::Ready);
    EXPECT_EQ(ReadAll(Data() / "Hat.zip"), source);

    auto exact = PackOfSize(32768, 5);
    ASSERT_EQ(exact.size(), 32768u);
    WriteAll(Data() / "Hat.zip", exact);
    EXPECT_EQ(PreparePack("Hat.zip"), PackState::Ready);
    EXPECT_EQ(ReadAll(Data() / "Hat.zip"), exact);
}

TEST_F(PackSourceTest, DamagedOrMissingPacksAreRefusedAndLeaveNothingBehind) {
    // Three kinds of damage: the last 10000 bytes cut off, one flipped byte inside the stored
    // file's data, and 40000 bytes that are large enough but are not a zip at all.
    auto truncated = PackOfSize(60000, 6);
    truncated.resize(50000);
    std::vector<std::uint8_t> corrupt = PackOfSize(60000, 7);
    corrupt[300] ^= 0xFF; // inside the stored file: its checksum fails
    std::vector<std::uint8_t> html(40000, 'x');
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::vector<std::uint8_t>>>{
             {"truncated", truncated}, {"corrupt", corrupt}, {"not a zip", html}}) {
        WriteAll(Source() / "Hat.zip", bytes);
        // A damaged source pack gives Unavailable and leaves the data folder empty, with no
        // partial or temporary copy.
        EXPECT_EQ(PreparePack("Hat.zip"), PackState::Unavailable) << name;
        EXPECT_TRUE(DataFiles().empty()) << name;
        // A damaged pack in the data folder is replaced when the source has a good one,
        // and refused when it has not.
        WriteAll(Data() / "Hat.zip", bytes);
        EXPECT_FALSE(PackFileUsable(Data() / "Hat.zip")) << name;
        EXPECT_EQ(PreparePack("Hat.zip"), PackState::Unavailable) << name;
        fs::remove(Data() / "Hat.zip");
    }
    // No pack in the source, or no source folder at all.
    fs::remove(Source() / "Hat.zip");
    EXPECT_EQ(PreparePack("Hat.zip"), PackState::Unavailable);
    // A source folder that does not exist also gives Unavailable and leaves nothing behind.
    server_.emplace("PIXMORA_ASSET_SERVER", (root_ / "nowhere").string());
    EXPECT_EQ(PreparePack("Hat.zip"), PackState::Unavailable);
    EXPECT_TRUE(DataFiles().empty());
}

TEST_F(PackSourceTest, ServerSourceGoesThroughTheDownloader) {
    server_.emplace("PIXMORA_ASSET_SERVER", "https://packs.example.org");
    // With a server source PreparePack reports NeedDownload instead of fetching anything itself.
    EXPECT_EQ(PreparePack("Glasses.zip"), PackState::NeedDownload);
    std::vector<std::string> asked;
    EXPECT_FALSE(
        FetchPack("Glasses.zip", [&](const std::string& source, const std::string& target) {
            asked.push_back(source + " -> " + target);
            return false;
        }));
    ASSERT_EQ(asked.size(), 1u);
    // The downloader receives the pack's path under "/photos/" and the final target path in the
    // data folder.
    EXPECT_EQ(asked[0], "/photos/Glasses.zip -> " + (Data() / "Glasses.zip").string());
    // A downloader that claims success with an unusable file is not believed.
    EXPECT_FALSE(FetchPack("Glasses.zip", [&](const std::string&, const std::string& target) {
        WriteAll(target, std::vector<std::uint8_t>(40000, 'x'));
        return true;
    }));
    EXPECT_TRUE(FetchPack("Glasses.zip", [&](const std::string&, const std::string& target) {
        WriteAll(target, PackOfSize(40000));
        return true;
    }));
}

// The packs the program ships, as the build wrote them.
TEST_F(PackSourceTest, ShippedPacksHoldTheirPictures) {
    const std::string folder = LocalPackFolder();
    ASSERT_FALSE(folder.empty());
    auto list = FindResource("QRX_GRAPHICS", "bin");
    ASSERT_TRUE(list);
    std::istringstream lines(
        std::string(reinterpret_cast<const char*>(list->data()), list->size()));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.find(' ')));
    ASSERT_EQ(names.size(), 22u);
    names.push_back("Backgrounds");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path file = fs::path(folder) / (name + ".zip");
        const std::int64_t size = GetFileSize64(file.string());
        EXPECT_GE(size, kPackMinimumSize);
        // Each shipped pack is at least kPackMinimumSize and smaller than 8 << 20 bytes (8 MiB).
        EXPECT_LT(size, 8 << 20);
        const auto bytes = ReadAll(file);
        ZipReader zip(bytes);
        ASSERT_TRUE(zip.IsOpen());
        ASSERT_GE(zip.Count(), 2u);
        EXPECT_EQ(zip.Name(0), name + "/");
        const bool backgrounds = name == "Backgrounds";
        // Backgrounds holds 20 to 30 JPEGs of at least 1600×1200; every other pack holds 12 to 24
        // PNGs whose longer side is 180 to 640 pixels.
        EXPECT_GE(zip.Count() - 1, backgrounds ? 20u : 12u);
        EXPECT_LE(zip.Count() - 1, backgrounds ? 30u : 24u);
        for (std::size_t i = 1; i < zip.Count(); ++i) {
            SCOPED_TRACE(zip.Name(i));
            EXPECT_EQ(zip.Name(i).rfind(name + "/", 0), 0u);
            auto entry = zip.Extract(i);
            ASSERT_TRUE(entry);
            if (backgrounds) {
                auto picture = LoadJpegMemory(*entry);
                ASSERT_TRUE(picture);
                EXPECT_GE(picture->Width(), 1600);
                EXPECT_GE(picture->Height(), 1200);
                EXPECT_GT(entry->size(), 1024u);
                continue;
            }
            auto picture = LoadPngMemory(*entry);
            ASSERT_TRUE(picture);
            const int longer = std::max(picture->Width(), picture->Height());
            EXPECT_GE(longer, 180);
            EXPECT_LE(longer, 640);
            // Drawn to lie over a photo: clear around, something solid or soft inside.
            // Every fifth pixel is plenty to judge the coverage.
            int clear = 0, covered = 0;
            // Pixels with alpha 0 count as clear and pixels with alpha above 40 as covered; each
            // count, taken over every fifth pixel, must exceed 1% of all pixels. A 200×200 picture
            // gives 8000 samples, and each count must be above 400.
            for (std::size_t k = 0; k < picture->PixelCount(); k += 5) {
                const int a = AlphaComponent(picture->Bits()[k]);
                clear += a == 0;
                covered += a > 40;
            }
            EXPECT_GT(clear, int(picture->PixelCount() / 100));
            EXPECT_GT(covered, int(picture->PixelCount() / 100));
        }
    }
}

TEST_F(PackSourceTest, BackgroundsAreUnpackedOnFirstUse) {
    server_.emplace("PIXMORA_ASSET_SERVER", LocalPackFolder());
    // With the shipped folder as the source, the first call unpacks at least 20 JPEG files into
    // the Backgrounds folder.
    EXPECT_TRUE(EnsureBackgroundPack(nullptr));
    int pictures = 0;
    for (auto& e : fs::directory_iterator(Data() / "Backgrounds")) {
        EXPECT_EQ(e.path().extension(), ".jpg");
        ++pictures;
    }
    EXPECT_GE(pictures, 20);
    // Ready now: a second call neither needs nor reads the pack.
    fs::remove(Data() / "Backgrounds.zip");
    server_.emplace("PIXMORA_ASSET_SERVER", (root_ / "nowhere").string());
    // Once the folder is ready the call succeeds without the pack or any source.
    EXPECT_TRUE(EnsureBackgroundPack(nullptr));
    // Without a source and without pictures, the free collage has no backgrounds.
    fs::remove_all(Data() / "Backgrounds");
    // With no pictures and no source, the call fails.
    EXPECT_FALSE(EnsureBackgroundPack(nullptr));
}

} // namespace

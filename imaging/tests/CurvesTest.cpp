/*
 * Tests the curves tool, which keeps a 256-level table for each of five channels. Each table is
 * built from up to 17 point slots by a Catmull-Rom spline or drawn freely. The tables are applied
 * to images with each colour passed through its own curve and then through the value curve.
 * Reference curves come straight from the Catmull-Rom formula and are compared within one level.
 * Further groups drive the graph's mouse handlers for dragging points and freehand strokes. They
 * also read and write a fixed-layout curves file: a 256-byte header, a 32-bit version, one
 * 256-byte block per built table, then per-channel types, points and tables, and three closing
 * fields. Damaged and cut files are read, applied, drawn and edited to check that nothing reaches
 * outside the tables.
 */
#include "Curves.h"
#include "AdjustTestUtil.h"
#include "DebugLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace pixmora;
using pixmora::test::LevelsImage;
using pixmora::test::RandomImage;
using pixmora::test::Rnd;

namespace {

// The Catmull-Rom segment between p2 and p3 evaluated directly at t = i / 1000.
void PlainSegment(std::array<int, 256>& curve, TCurvePoint p1, TCurvePoint p2, TCurvePoint p3,
                  TCurvePoint p4) {
    // Catmull-Rom in polynomial form: t = 0 gives b and t = 1 gives c.
    auto at = [](double a, double b, double c, double d, double t) {
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t * t +
                      (-a + 3 * b - 3 * c + d) * t * t * t);
    };
    // Takes 1001 samples; a later sample rounding to the same x overwrites an earlier one.
    for (int i = 0; i <= 1000; ++i) {
        const double t = i / 1000.0;
        const int x = std::clamp(Rnd(at(p1.x, p2.x, p3.x, p4.x, t)), 0, 255);
        const int y = std::clamp(Rnd(at(p1.y, p2.y, p3.y, p4.y, t)), 0, 255);
        curve[x] = y;
    }
}

std::array<int, 256> PlainCurve(const std::vector<TCurvePoint>& pts) {
    std::array<int, 256> curve{};
    for (int i = 0; i < 256; ++i)
        curve[i] = i;
    // pts must be non-empty, since front and back are read unconditionally.
    const int n = int(pts.size());
    for (int i = 0; i < pts.front().x; ++i)
        curve[i] = pts.front().y;
    for (int i = pts.back().x; i < 256; ++i)
        curve[i] = pts.back().y;
    // The first and last segments use their own end point as the missing outer neighbour.
    for (int i = 0; i + 1 < n; ++i)
        PlainSegment(curve, pts[std::max(i - 1, 0)], pts[i], pts[i + 1],
                     pts[std::min(i + 2, n - 1)]);
    // Points go in last so that the curve passes exactly through them.
    for (const TCurvePoint& p : pts)
        curve[p.x] = p.y;
    return curve;
}

void ExpectNear(const std::array<std::uint8_t, 256>& actual, const std::array<int, 256>& expected,
                int tolerance, const std::string& what) {
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(actual[i], expected[i], tolerance) << what << " level " << i;
}

// Clears all 17 slots of channel ch, fills only the given ones and recalculates that channel
// alone.
TgmCurves& PointsOf(TgmCurvesTool& tool, int ch, std::vector<std::pair<int, TCurvePoint>> slots) {
    auto& c = tool.Curves();
    c.Points[ch].fill(TCurvePoint{});
    for (auto [slot, p] : slots)
        c.Points[ch][slot] = p;
    c.CalculateCurve(ch);
    return c;
}

} // namespace

TEST(Curves, ResetIsIdentityAndTablesRoundFromHalf) {
    TgmCurvesTool tool(TBitmap32(1, 1));
    for (int ch = 0; ch < 5; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(tool.Curves().Curve[ch][i], i);
    EXPECT_EQ(tool.Curves().Points[2][0], (TCurvePoint{0, 0}));
    EXPECT_EQ(tool.Curves().Points[2][16], (TCurvePoint{255, 255}));
    EXPECT_TRUE(tool.Curves().Points[2][8].Empty());
    tool.BuildLut(3);
    // The expected head equals level + 0.5 rounded with halves to the even neighbour: 1.5 gives 2,
    // 2.5 gives 2 and 3.5 gives 4, while 255.5 ends at 255.
    const std::uint8_t head[] = {0, 2, 2, 4, 4, 6};
    for (int c = 0; c < 3; ++c) {
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(tool.Lut().Luts[c][j], head[j]);
        EXPECT_EQ(tool.Lut().Luts[c][255], 255);
    }
}

TEST(Curves, SplineFollowsCatmullRom) {
    TgmCurvesTool tool(TBitmap32(1, 1));
    struct Case {
        std::string name;
        std::vector<TCurvePoint> points;
    } cases[] = {
        {"SCurve", {{0, 0}, {64, 40}, {128, 128}, {192, 215}, {255, 255}}},
        {"InnerEnds", {{30, 200}, {100, 20}, {180, 240}, {220, 60}}},
        {"Steep", {{0, 255}, {20, 0}, {255, 128}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, TCurvePoint>> slots;
        for (std::size_t i = 0; i < c.points.size(); ++i)
            slots.push_back({int(i) * 3, c.points[i]});
        PointsOf(tool, hcRed, slots);
        // Forward differencing drifts from the direct form by far less than a level,
        // so only roundings at a half may differ.
        ExpectNear(tool.Curves().Curve[hcRed], PlainCurve(c.points), 1, c.name);
        for (const TCurvePoint& p : c.points)
            EXPECT_EQ(tool.Curves().Curve[hcRed][p.x], p.y);
    }
}

TEST(Curves, EndPointsOnlyGiveAStraightLine) {
    TgmCurvesTool tool(TBitmap32(1, 1));
    PointsOf(tool, hcValue, {{0, {0, 50}}, {16, {255, 200}}});
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(tool.Curves().Curve[0][i], 50 + i * 150.0 / 255, 1.0) << i;
    // A single point gives its value to both flat parts, so the result is 77 everywhere.
    PointsOf(tool, hcValue, {{5, {90, 77}}});
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(tool.Curves().Curve[0][i], 77);
    // Two points at one x: the later slot is written last.
    PointsOf(tool, hcValue, {{0, {0, 0}}, {4, {64, 10}}, {5, {64, 90}}, {16, {255, 255}}});
    EXPECT_EQ(tool.Curves().Curve[0][64], 90);
}

TEST(Curves, FreeChannelKeepsItsTable) {
    TgmCurvesTool tool(TBitmap32(1, 1));
    // A free channel's table is not rebuilt by CalculateCurve.
    tool.Curves().CurveType[1] = TgmCurves::ctFree;
    tool.Curves().Curve[1][10] = 99;
    tool.Curves().CalculateCurve(1);
    EXPECT_EQ(tool.Curves().Curve[1][10], 99);
}

// Each colour goes through its own curve, then through the value curve, with linear
// interpolation between table entries.
TEST(Curves, ExecuteAppliesColourThenValueCurve) {
    const TBitmap32 src = LevelsImage();
    TgmCurvesTool tool(src);
    std::mt19937 rng(3);
    // Channels 0 to 3 get random free tables; channel 0 is the value curve over red, green and
    // blue.
    for (int ch = 0; ch < 4; ++ch) {
        std::array<std::uint8_t, 256> t;
        for (auto& v : t)
            v = std::uint8_t(rng());
        tool.SetFreeCurve(ch, t);
    }
    // Interpolates linearly between entries; inputs outside 0..1 take the end entries.
    auto interp = [&](int ch, double v) {
        const auto& c = tool.Curves().Curve[ch];
        if (v < 0) return c[0] / 255.0;
        if (v >= 1) return c[255] / 255.0;
        const int k = int(std::floor(v * 255));
        const double f = v * 255 - k;
        return ((1 - f) * c[k] + f * c[k + 1]) / 255;
    };
    auto map = [&](int ch, int level) {
        // The colour curve's result feeds the value curve; the +0.5 before Rnd matches the table
        // rounding seen in the reset test.
        return std::uint8_t(
            std::clamp(Rnd(interp(0, interp(ch, level / 255.0)) * 255 + 0.5), 0, 255));
    };
    // dst starts empty; Execute sizes it like the source and keeps the source alpha.
    TBitmap32 dst;
    tool.Execute(dst, chRGB);
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            const TColor32 s = src.Pixel(x, y);
            ASSERT_EQ(dst.Pixel(x, y), Color32(map(1, RedComponent(s)), map(2, GreenComponent(s)),
                                               map(3, BlueComponent(s)), AlphaComponent(s)));
        }
}

TEST(Curves, SwitchingToSmoothPicksNinePointsFromTheTable) {
    TgmCurvesTool tool(TBitmap32(1, 1));
    tool.SetCurveType(TgmCurves::ctFree);
    EXPECT_EQ(tool.Curves().CurveType[0], TgmCurves::ctFree);
    std::array<std::uint8_t, 256> t;
    for (int i = 0; i < 256; ++i)
        t[i] = std::uint8_t(255 - i);
    tool.SetFreeCurve(0, t);
    tool.Curves().Points[0][1] = {20, 20}; // odd slots stay as they are
    tool.SetCurveType(TgmCurves::ctSmooth);
    EXPECT_EQ(tool.Curves().CurveType[0], TgmCurves::ctSmooth);
    for (int i = 0; i <= 8; ++i) {
        // Nine table samples at x = 0, 32, ..., 224 and 255 (256 clamped) go to the even slots
        // 0..16.
        const int x = std::min(32 * i, 255);
        EXPECT_EQ(tool.Curves().Points[0][2 * i], (TCurvePoint{x, 255 - x}));
    }
    EXPECT_EQ(tool.Curves().Points[0][1], (TCurvePoint{20, 20}));
    EXPECT_EQ(tool.Curves().Curve[0][20], 20); // recalculated through the odd point
    // Same type again: nothing happens.
    tool.Curves().Curve[0][100] = 3;
    tool.SetCurveType(TgmCurves::ctSmooth);
    EXPECT_EQ(tool.Curves().Curve[0][100], 3);
}

TEST(Curves, ResetsKeepTypes) {
    TgmCurvesTool tool(TBitmap32(1, 1));
    std::array<std::uint8_t, 256> zero{};
    tool.SetFreeCurve(2, zero);
    tool.SetFreeCurve(3, zero);
    tool.SetChannel(2);
    // ResetChannel acts only on channel 2, the one chosen by SetChannel.
    tool.ResetChannel();
    EXPECT_EQ(tool.Curves().Curve[2][100], 100);
    EXPECT_EQ(tool.Curves().Curve[3][100], 0);
    tool.ResetAllChannels();
    EXPECT_EQ(tool.Curves().Curve[3][100], 100);
    // Resetting restores the identity table but keeps the free type.
    EXPECT_EQ(tool.Curves().CurveType[3], TgmCurves::ctFree);
}

// ---- The graph's mouse -------------------------------------------------------------

TEST(CurvesMouse, DraggingAPointOutsideItsNeighboursRemovesItUntilItReturns) {
    TgmCurvesTool tool(TBitmap32(1, 1));
    auto& pts = tool.Curves().Points[0];
    // Mouse y is a screen row, so 255 - y is the curve value: row 155 stores 100.
    tool.MouseDown(128, 255 - 100); // new point in slot 8
    EXPECT_EQ(pts[8], (TCurvePoint{128, 100}));
    EXPECT_EQ(tool.GrabPoint(), 8);
    tool.MouseMove(140, 255 - 120); // still slot 8 ((140 + 8) div 16 = 9 is empty: moves there)
    EXPECT_TRUE(pts[8].Empty());
    EXPECT_EQ(pts[9], (TCurvePoint{140, 120}));
    tool.MouseUp();
    EXPECT_EQ(tool.GrabPoint(), -1);

    tool.MouseDown(60, 255 - 60); // a second point in slot 4
    tool.MouseUp();
    tool.MouseDown(142, 255 - 120); // grabs the point at 140 (within 8)
    EXPECT_EQ(tool.GrabPoint(), 9);
    tool.MouseMove(50, 255 - 10); // left of its neighbour at 60: removed
    for (const TCurvePoint& p : pts)
        EXPECT_NE(p.x, 50);
    EXPECT_EQ(tool.Curves().Curve[0][140], 140); // the identity through the remaining points
    tool.MouseMove(150, 255 - 30);               // back inside: returns
    EXPECT_EQ(tool.Curves().Curve[0][150], 30);
    tool.MouseMove(10, 255 - 30);
    tool.MouseUp(); // released outside: stays removed
    int points = 0;
    for (const TCurvePoint& p : pts)
        points += !p.Empty();
    // The points left are (0, 0), (60, 60) and (255, 255).
    EXPECT_EQ(points, 3);
}

TEST(CurvesMouse, FreehandStrokeFillsBetweenSamples) {
    TgmCurvesTool tool(TBitmap32(1, 1));
    tool.SetCurveType(TgmCurves::ctFree);
    tool.MouseDown(20, 255 - 120);
    tool.MouseMove(10, 255 - 100); // drawn leftwards: the ends are ordered
    auto& c = tool.Curves().Curve[0];
    // Between the samples (10, 100) and (20, 120), each level gets 100 + 2 (i - 10).
    for (int i = 10; i <= 20; ++i)
        EXPECT_EQ(c[i], Rnd(100 + (i - 10) * 2.0)) << i;
    tool.MouseMove(10, 255 - 7); // same x: one entry
    EXPECT_EQ(c[10], 7);
    // Only c[10] changed; c[11] keeps 102 from the first stroke.
    EXPECT_EQ(c[11], 102);
    tool.MouseUp();
    tool.MouseMove(100, 0); // no button: nothing drawn
    EXPECT_EQ(c[100], 100);
}

// ---- The curves file ------------------------------------------------------------------

namespace {

// Writes v little-endian, low byte first.
void PutInt(std::vector<std::uint8_t>& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// A curves file made by hand: identifier, version, `tables` table blocks, then the
// body with red free and its table descending, a point (100, 30) in slot 6 of green,
// channel 2, logarithmic scale and smooth type.
std::vector<std::uint8_t> HandMadeFile(int version = 1, int tables = 3,
                                       const char* id = "VedadivaRuvav Curves", int idLength = 20) {
    // The 256-byte header: byte 0 holds the identifier length, the identifier follows and 0xEE
    // fills the rest.
    std::vector<std::uint8_t> b(256, 0xEE);
    b[0] = std::uint8_t(idLength);
    std::memcpy(b.data() + 1, id, std::strlen(id));
    PutInt(b, version);
    for (int i = 0; i < tables * 256; ++i)
        b.push_back(std::uint8_t(i / 3));
    for (int ch = 0; ch < 5; ++ch)
        PutInt(b, ch == 1 ? 1 : 0);
    // 5 channels × 17 slots × two ints = 680 bytes, where (-1, -1) marks an empty slot.
    for (int ch = 0; ch < 5; ++ch)
        for (int s = 0; s < 17; ++s) {
            TCurvePoint p{-1, -1};
            if (s == 0) p = {0, 0};
            if (s == 16) p = {255, 255};
            if (ch == 2 && s == 6) p = {100, 30};
            PutInt(b, p.x);
            PutInt(b, p.y);
        }
    for (int ch = 0; ch < 5; ++ch)
        for (int i = 0; i < 256; ++i)
            b.push_back(std::uint8_t(ch == 1 ? 255 - i : i));
    // The closing fields are channel, histogram scale and curve type. With three tables the size
    // is 260 + 768 + 20 + 680 + 1280 + 12 = 3020.
    PutInt(b, 2);
    PutInt(b, 0x301); // only the low byte counts
    PutInt(b, 0);
    return b;
}

// Files of the tests go to a temporary folder of their own, removed at exit.
std::string TempFolder() {
    // A function-local static, so the folder is made on the first call and removed during static
    // destruction at exit; the process id gives test processes running at once separate folders.
    static const struct Folder {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("pixmora-curves-test-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            // The error_code overload keeps a removal failure from throwing out of a destructor at
            // exit.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } folder;
    return folder.path.string();
}

std::string WriteTemp(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = TempFolder() + "/" + name;
    // The stream is a temporary, closed and flushed at the end of this statement, before the path
    // is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

} // namespace

TEST(CurvesFile, ReadsTheLayout) {
    const std::vector<std::uint8_t> file = HandMadeFile();
    ASSERT_EQ(file.size(), TgmCurvesTool::kFileSize);
    TgmCurvesTool tool(TBitmap32(1, 1));
    tool.BuildLut(3);
    ASSERT_TRUE(tool.LoadFromMemory(file));
    // Table block 1 starts with the byte 256 / 3 = 85.
    EXPECT_EQ(tool.Lut().Luts[1][0], 256 / 3); // the table block is read into the table
    EXPECT_EQ(tool.Curves().CurveType[1], TgmCurves::ctFree);
    EXPECT_EQ(tool.Curves().Curve[1][0], 255);
    EXPECT_EQ(tool.Curves().Points[2][6], (TCurvePoint{100, 30}));
    // The file's table for channel 2 is the identity, so 100 stays 100 although the point (100,
    // 30) was read.
    EXPECT_EQ(tool.Curves().Curve[2][100], 100); // tables are not recalculated
    EXPECT_EQ(tool.Channel(), 2);
    EXPECT_EQ(tool.HistogramScale(), 1);
    EXPECT_TRUE(tool.ErrorMessage().empty());

    // Version 0 is accepted as well; a tool without a table reads no table block.
    TgmCurvesTool bare(TBitmap32(1, 1));
    // With no table block, the curve types begin at offset 260.
    ASSERT_TRUE(bare.LoadFromMemory(HandMadeFile(0, 0)));
    EXPECT_EQ(bare.Curves().Curve[1][0], 255);
    EXPECT_EQ(bare.Channel(), 2);
}

TEST(CurvesFile, RefusesWrongIdentifierAndNewerVersion) {
    const std::vector<std::uint8_t> good = HandMadeFile();
    // The identifier text, its length byte, a header cut to 258 bytes and version 2 are each
    // refused.
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"text", HandMadeFile(1, 3, "VedadivaRuvav Curvez"),
         "because the file header data is not correct."},
        {"length", HandMadeFile(1, 3, "VedadivaRuvav Curves", 21),
         "because the file header data is not correct."},
        {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 258),
         "because the file header data is not correct."},
        {"version", HandMadeFile(2),
         "because the file version is higher than this program supports."},
    };
    for (const Case& c : cases) {
        TgmCurvesTool tool(TBitmap32(1, 1));
        tool.BuildLut(3);
        const std::string path = WriteTemp("bad curves.gcv", c.bytes);
        EXPECT_FALSE(tool.LoadFromFile(path)) << c.name;
        // From a file, the reason follows the quoted file name and a line break.
        EXPECT_EQ(tool.ErrorMessage(),
                  std::string("Cannot open the file \"bad curves.gcv\",\n\r") + c.reason)
            << c.name;
        // Reading the file would make this entry 255.
        EXPECT_EQ(tool.Curves().Curve[1][0], 0) << c.name; // nothing read

        std::vector<std::string> log;
        SetDebugLogSink([&](std::string_view line) { log.emplace_back(line); });
        std::istringstream stream(std::string(c.bytes.begin(), c.bytes.end()));
        stream.seekg(100); // the stream is read from its start
        EXPECT_FALSE(tool.LoadFromStream(stream)) << c.name;
        SetDebugLogSink(nullptr);
        // From a stream the message is the bare reason, and it is also sent once to the debug log.
        EXPECT_EQ(tool.ErrorMessage(), c.reason);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(c.reason), std::string::npos);
        std::remove(path.c_str());
    }
}

TEST(CurvesFile, MissingFileLeavesTheMessage) {
    TgmCurvesTool tool(TBitmap32(1, 1));
    std::istringstream bad("nonsense");
    EXPECT_FALSE(tool.LoadFromStream(bad));
    const std::string message = tool.ErrorMessage();
    EXPECT_FALSE(tool.LoadFromFile(TempFolder() + "/no such.gcv"));
    // A file that cannot be opened leaves the previous message in place.
    EXPECT_EQ(tool.ErrorMessage(), message);
}

TEST(CurvesFile, ShortFileLeavesTheRestUnchanged) {
    std::vector<std::uint8_t> file = HandMadeFile();
    // Cut inside the points of channel 2: types and the first two channels' points are read.
    file.resize(260 + 768 + 20 + 2 * 17 * 8 + 6 * 8 + 2);
    TgmCurvesTool tool(TBitmap32(1, 1));
    tool.BuildLut(3);
    tool.Curves().Points[2][6] = {1, 2};
    ASSERT_TRUE(tool.LoadFromMemory(file));
    EXPECT_EQ(tool.Curves().CurveType[1], TgmCurves::ctFree);
    EXPECT_EQ(tool.Curves().Points[2][6], (TCurvePoint{1, 2})); // cut off
    // The tables come after the points, so channel 1's descending table is never reached and its
    // identity stays.
    EXPECT_EQ(tool.Curves().Curve[1][0], 0);
    EXPECT_EQ(tool.Channel(), 0);
}

TEST(CurvesFile, HostileValuesCannotReachOutsideTheTables) {
    std::vector<std::uint8_t> file = HandMadeFile();
    auto put = [&](std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = std::uint8_t(std::uint32_t(v) >> (8 * i));
    };
    const std::size_t points = 260 + 768 + 20;
    put(points + 0, -7);      // channel 0, slot 0 x: negative counts as empty
    put(points + 8, 100000);  // slot 1 x far right
    put(points + 12, -300);   // and y below 0
    // The channel field sits 12 bytes from the end.
    put(file.size() - 12, 9); // channel 9 is ignored
    TgmCurvesTool tool(TBitmap32(1, 1));
    tool.BuildLut(3);
    ASSERT_TRUE(tool.LoadFromMemory(file));
    EXPECT_EQ(tool.Channel(), 0);
    // Recalculating and applying with out-of-range points must stay inside the 256-entry tables;
    // the test passes if this completes.
    tool.Curves().CalculateCurve(0);
    TBitmap32 dst;
    tool.Execute(dst, chRGB);
}

// Damaged files: random bytes overwritten and random lengths cut; reading and applying
// whatever was read must stay inside the tables.
TEST(CurvesFile, DamagedFilesAreReadSafely) {
    const std::vector<std::uint8_t> good = HandMadeFile();
    std::mt19937 rng(77);
    const TBitmap32 img = RandomImage(8, 8, 1);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> file = good;
        const int edits = 1 + int(rng() % 40);
        // Bytes 0..259 are never touched, so the header and version stay valid and loading is
        // still accepted.
        for (int e = 0; e < edits; ++e)
            file[260 + rng() % (file.size() - 260)] = std::uint8_t(rng());
        // The length lands in 260..3020, always keeping the header and version.
        file.resize(260 + rng() % (file.size() - 259));
        TgmCurvesTool tool(img);
        tool.BuildLut(3);
        ASSERT_TRUE(tool.LoadFromMemory(file));
        for (int ch = 0; ch < 5; ++ch)
            tool.Curves().CalculateCurve(ch);
        // Switching the type runs the conversion between smooth and free on whatever was read.
        tool.SetCurveType(1 - tool.CurveType());
        TBitmap32 dst;
        tool.Execute(dst, chRGB);
        TBitmap32 graph(256, 256), bar(256, 12);
        tool.DrawGraph(graph);
        tool.DrawXRange(bar);
        // Positions reach 20 past each edge of the 256 × 256 graph.
        tool.MouseDown(int(rng() % 300) - 20, int(rng() % 300) - 20);
        tool.MouseMove(int(rng() % 300) - 20, int(rng() % 300) - 20);
        tool.MouseUp();
    }
}

TEST(CurvesFile, WrittenPresetReadsBackToTheSameResult) {
    TgmCurvesTool writer(TBitmap32(1, 1));
    // Points may come in any order; (128, 150) is expected in slot (128 + 8) / 16 = 8.
    ASSERT_TRUE(writer.SetSmoothPoints(hcValue, {{255, 240}, {0, 12}, {128, 150}}));
    ASSERT_TRUE(
        writer.SetSmoothPoints(hcBlue, {{0, 0}, {5, 40}, {255, 255}})); // 0 and 5 share a slot
    std::array<std::uint8_t, 256> t;
    for (int i = 0; i < 256; ++i)
        t[i] = std::uint8_t(i / 2);
    ASSERT_TRUE(writer.SetFreeCurve(hcGreen, t));
    // Channel 9 does not exist and 18 points exceed the 17 slots, so both calls are refused.
    EXPECT_FALSE(writer.SetSmoothPoints(9, {{0, 0}}));
    EXPECT_FALSE(writer.SetSmoothPoints(hcRed, std::vector<TCurvePoint>(18, {1, 1})));
    EXPECT_EQ(writer.Curves().Points[hcValue][8], (TCurvePoint{128, 150}));
    // (0, 0) and (5, 40) both fall in slot 0, and the second is expected in slot 1.
    EXPECT_EQ(writer.Curves().Points[hcBlue][1], (TCurvePoint{5, 40}));

    const std::vector<std::uint8_t> bytes = writer.SaveToBytes();
    ASSERT_EQ(bytes.size(), TgmCurvesTool::kFileSize);
    const std::string path = WriteTemp("preset.gcv", bytes);
    ASSERT_TRUE(writer.SaveToFile(path));

    const TBitmap32 img = RandomImage(16, 16, 7);
    TgmCurvesTool expected(img);
    // The expected image comes from the writer's curves applied directly, without the file.
    expected.Curves() = writer.Curves();
    TBitmap32 want;
    expected.Execute(want, chRGB);

    TgmCurvesTool reader(img);
    reader.BuildLut(3);
    // Resetting first means that matching tables below can only have come from the file.
    reader.ResetAllChannels();
    ASSERT_TRUE(reader.LoadFromFile(path));
    EXPECT_EQ(reader.Curves().Curve, writer.Curves().Curve);
    EXPECT_EQ(reader.Curves().Points, writer.Curves().Points);
    EXPECT_EQ(reader.Curves().CurveType, writer.Curves().CurveType);
    writer.BuildLut(3);
    EXPECT_EQ(reader.Lut().Luts, writer.Lut().Luts); // the block holds the built tables
    TBitmap32 got;
    reader.Execute(got, chRGB);
    EXPECT_EQ(got, want);
    std::remove(path.c_str());
}

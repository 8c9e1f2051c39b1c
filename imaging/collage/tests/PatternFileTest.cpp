// The pattern file: round trips of every kind and of every pack file, and damaged
// files that must leave a loaded pattern as it was.
#include "CollageTestFiles.h"
#include "PatternPuzzle.h"
#include "PatternTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pixmora {
namespace {

using test::Bytes;

// One shape of each kind, with odd values so that every field shows.
Bytes EveryKind() {
    // Each shape record starts with its kind and then its colour, as the checks on Kind and
    // FillColor below confirm. The records run through kinds 1 to 5 in order, each followed by the
    // fields of its kind. The header declares five shapes on a 300 × 200 design.
    Bytes f;
    f.Header(5, 300, 200);
    f.I(1).I(0xFF102030).I(3).I(4).I(150).I(90);
    f.I(2).I(0x80405060).I(3).I(10).I(10).I(60).I(15).I(20).I(70);
    f.I(3).I(0xFFAABBCC).I(100).I(100).I(140).I(100).I(6);
    f.I(4)
        .I(0xFF000001)
        .I(50)
        .I(50)
        .I(80)
        .I(50)
        .I(1)
        .I(4)
        .I(10)
        .I(10)
        .I(90)
        .I(10)
        .I(90)
        .I(90)
        .I(10)
        .I(10);
    f.I(5).I(0xFFFFFFFF).I(-20).I(-30).I(320).I(230);
    return f;
}

// The file loads, shows each kind in order, and saves back to exactly the same bytes.
TEST(PatternFile, EveryKindRoundTripsByteForByte) {
    const Bytes f = EveryKind();
    TPatternPuzzle p;
    ASSERT_TRUE(p.LoadFromBytes(f.b).ok);
    ASSERT_EQ(p.Count(), 5);
    EXPECT_EQ(p.DesignWidth(), 300);
    EXPECT_EQ(p.DesignHeight(), 200);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(p.Shape(k)->Kind(), k + 1);
    EXPECT_EQ(p.Shape(1)->FillColor(), 0x80405060u);
    EXPECT_EQ(p.SaveToBytes(), f.b);

    // The counts are indexed by kind, so slot 0 is left unused and slots 1 to 5 must add up to the
    // five shapes.
    int perKind[6] = {};
    ASSERT_TRUE(TPatternPuzzle::Check(f.b, perKind).ok);
    EXPECT_EQ(perKind[1] + perKind[2] + perKind[3] + perKind[4] + perKind[5], 5);
}

// Every one of the 96 pack files must load, save back byte for byte, and yield shapes that are
// built and have an area.
TEST(PatternFile, EveryPackFileReadsToItsEndAndSavesBackIdentically) {
    const auto pack = test::PackPatterns();
    ASSERT_EQ(pack.size(), 96u);
    for (const auto& file : pack) {
        SCOPED_TRACE(file.name);
        TPatternPuzzle p;
        const auto result = p.LoadFromBytes(file.bytes);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(p.SaveToBytes(), file.bytes);
        for (int i = 0; i < p.Count(); ++i)
            EXPECT_TRUE(p.Shape(i)->Built() && p.Shape(i)->HasArea()) << "shape " << i;
    }
}

TEST(PatternFile, DamagedFilesLeaveTheLoadedPatternUnchanged) {
    const Bytes good = EveryKind();
    // A valid one-shape file padded with zero bytes to one byte past 16 MiB.
    Bytes tooBig;
    tooBig.Header(1).I(1).I(0).I(0).I(0).I(10).I(10);
    tooBig.b.resize(16 * 1024 * 1024 + 1);
    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // cut keeps the first n bytes of the good file. The rows use it to end the data inside the
    // header, right after a record's kind, or one byte before the end.
    const auto cut = [&](std::size_t n) {
        return std::vector<std::uint8_t>(good.b.begin(), good.b.begin() + std::ptrdiff_t(n));
    };
    const Row rows[] = {
        {"empty", {}},
        {"header only", cut(20)},
        {"wrong magic",
         Bytes().Raw("FDPQ").I(1).I(1).I(400).I(400).I(1).I(0).I(1).I(1).I(9).I(9).b},
        {"version 2", Bytes().Header(1, 400, 400, 2).I(1).I(0).I(1).I(1).I(9).I(9).b},
        {"count 0", Bytes().Header(0).I(1).I(0).I(1).I(1).I(9).I(9).b},
        {"negative count", Bytes().Header(-1).I(1).I(0).I(1).I(1).I(9).I(9).b},
        {"width 0", Bytes().Header(1, 0, 400).I(1).I(0).I(1).I(1).I(9).I(9).b},
        {"height 5001", Bytes().Header(1, 400, 5001).I(1).I(0).I(1).I(1).I(9).I(9).b},
        {"short record", cut(good.b.size() - 1)},
        {"record cut after its kind", cut(20 + 4)},
        {"kind 0", Bytes().Header(1).I(0).I(0).I(1).I(1).I(9).I(9).b},
        {"kind 6", Bytes().Header(2).I(1).I(0).I(1).I(1).I(9).I(9).I(6).I(0).I(1).I(1).I(9).I(9).b},
        {"more shapes than the file holds", Bytes().Header(3).I(1).I(0).I(1).I(1).I(9).I(9).b},
        {"point count beyond the file", Bytes().Header(1).I(2).I(0).I(1000).I(1).I(1).b},
        {"negative point count", Bytes().Header(1).I(2).I(0).I(-1).b},
        {"curve points beyond the file",
         Bytes().Header(1).I(4).I(0).I(5).I(5).I(9).I(5).I(2).I(7).I(1).I(1).b},
        {"coordinate eleven widths out", Bytes().Header(1).I(1).I(0).I(-4001).I(1).I(9).I(9).b},
        {"vertex far out", Bytes().Header(1).I(3).I(0).I(5).I(5).I(5).I(4401).I(5).b},
        {"over 16 MB", tooBig.b},
    };
    // A good pattern with shape 2 selected is loaded first. Each damaged input must then fail with
    // a message and leave both the saved bytes and the selection as they were.
    TPatternPuzzle p;
    ASSERT_TRUE(p.LoadFromBytes(good.b).ok);
    p.Select(2);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto result = p.LoadFromBytes(r.bytes);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        // The static Check rejects every damaged input on its own as well, without a pattern to
        // load into.
        EXPECT_FALSE(TPatternPuzzle::Check(r.bytes).ok);
        EXPECT_EQ(p.SaveToBytes(), good.b);
        EXPECT_EQ(p.SelectedIndex(), 2);
    }
    // The limits themselves are fine.
    EXPECT_TRUE(
        p.LoadFromBytes(Bytes().Header(1, 5000, 1).I(1).I(0).I(-4000).I(0).I(9).I(11).b).ok);
}

TEST(PatternFile, AnEmptyPatternWritesAnEmptyFileThatLoadsAsNothing) {
    TPatternPuzzle empty;
    // A pattern with no shapes writes zero bytes, and the file on disk is empty too.
    EXPECT_TRUE(empty.SaveToBytes().empty());
    const std::string name = test::CollageTestDir() + "/empty.ppdf";
    ASSERT_TRUE(empty.SaveToFile(name));
    EXPECT_EQ(std::filesystem::file_size(name), 0u);

    auto p = TPatternPuzzle::BuiltIn();
    const auto before = p->SaveToBytes();
    // The empty file is refused, like the "empty" row above, and the built-in pattern keeps its
    // shapes. A file that does not exist fails the same way.
    const auto result = p->LoadFromFile(name);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(p->SaveToBytes(), before);
    EXPECT_FALSE(p->LoadFromFile(name + ".missing").ok);
}

TEST(PatternFile, FilesRoundTripThroughTheDisk) {
    const Bytes f = EveryKind();
    TPatternPuzzle p;
    ASSERT_TRUE(p.LoadFromBytes(f.b).ok);
    const std::string name = test::CollageTestDir() + "/kinds.ppdf";
    // Saving to disk and loading into a second pattern gives the original bytes again.
    ASSERT_TRUE(p.SaveToFile(name));
    TPatternPuzzle q;
    ASSERT_TRUE(q.LoadFromFile(name).ok);
    EXPECT_EQ(q.SaveToBytes(), f.b);
}

TEST(PatternFile, ReadingReplacesShapesAndKeepsThePatternSwitches) {
    // Rounded corners, shadow and a selection are set before loading.
    auto p = TPatternPuzzle::BuiltIn();
    p->SetRoundedCorner(true);
    p->SetShadow(true);
    p->Select(1);
    // Loading replaces the shapes and clears the selection, but every new shape takes on the
    // pattern's rounded-corner and shadow switches.
    ASSERT_TRUE(p->LoadFromBytes(EveryKind().b).ok);
    EXPECT_EQ(p->Count(), 5);
    EXPECT_EQ(p->SelectedIndex(), -1);
    for (int i = 0; i < p->Count(); ++i) {
        EXPECT_TRUE(p->Shape(i)->RoundedCorner());
        EXPECT_TRUE(p->Shape(i)->Shadow());
        EXPECT_FALSE(p->Shape(i)->Selected());
    }
}

} // namespace
} // namespace pixmora

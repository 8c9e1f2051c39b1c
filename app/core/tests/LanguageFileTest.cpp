/*
 * Checks how language files are written, packed, loaded and read key by key into the global lang
 * table, and how the embedded reference table lines up with that table. Each test works in its own
 * temporary folder, and SetUp and TearDown reset the table to its defaults so that one test's
 * loaded strings never leak into the next. The helpers build the inputs by hand: UTF-16LE INI text
 * with a byte-order mark for ReadLanguageKey, and raw zlib data with a chosen length prefix for
 * the damaged-file cases. A few tests also use the program-folder override from SysUtils and
 * capture the debug log to check which lines a failure writes.
 */
#include "LanguageFile.h"
#include "IniFile.h"
#include "Language.h"
#include "PackedStream.h"
#include "SysUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace pixmora;
using pixmora::test::LogCapture;
namespace fs = std::filesystem;

namespace {

class LanguageFileTest : public testing::Test {
protected:
    // Resetting on both sides keeps the table at defaults even when a previous test failed halfway
    // through.
    void SetUp() override { lang::ResetToDefaults(); }
    void TearDown() override { lang::ResetToDefaults(); }

    std::string Path(const std::string& name) const {
        return dir_.path().toStdString() + "/" + name;
    }

    void WriteBytes(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    // Snapshot of the current text of every table entry, in table order, so that two snapshots can
    // be compared position by position.
    static std::vector<std::string> Values() {
        std::vector<std::string> v;
        for (const lang::Entry& e : lang::Table())
            v.push_back(*e.value);
        return v;
    }

    QTemporaryDir dir_;
};

// QString holds UTF-16 code units, so a character outside the basic plane yields two units (a
// surrogate pair) and therefore four bytes; each unit is written low byte first after the FF FE
// mark.
std::string Utf16Le(const std::string& utf8) {
    std::string bytes = "\xFF\xFE";
    for (QChar c : QString::fromStdString(utf8)) {
        bytes.push_back(char(c.unicode() & 0xFF));
        bytes.push_back(char(c.unicode() >> 8));
    }
    return bytes;
}

// A language INI text holding the given lines, UTF-16LE with byte-order mark.
IniFile Ini(const std::string& lines) {
    // Every case gets the [language] header because ReadLanguageKey looks only in that section.
    return IniFile::FromBytes(Utf16Le("[language]\r\n" + lines));
}

// Raw zlib compression with no length prefix added, so tests can write whatever four-byte length
// field they want in front of the text.
std::string Deflate(const std::string& plain) {
    std::string z(compressBound(uLong(plain.size())), '\0');
    uLongf size = z.size();
    compress2(reinterpret_cast<Bytef*>(z.data()), &size,
              reinterpret_cast<const Bytef*>(plain.data()), uLong(plain.size()), 6);
    z.resize(size);
    return z;
}

} // namespace

TEST_F(LanguageFileTest, OneKeyChangesOnlyThatKey) {
    std::vector<std::string> before = Values();
    // The value is written with quotes and a semicolon; loading must strip both and give "Okay".
    ASSERT_TRUE(WriteLanguageFile(Path("language.znxlang"), {{"BTN_OK", "'Okay';"}}));
    EXPECT_TRUE(LoadLanguage(Path("language.znxlang")));
    EXPECT_EQ(lang::BTN_OK, "Okay");
    std::vector<std::string> after = Values();
    int changed = 0;
    // Exactly one position differs, which shows that keys missing from the file keep their current
    // values instead of being cleared.
    for (size_t i = 0; i < before.size(); ++i)
        changed += before[i] != after[i];
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(CurrentLanguageFile(), Path("language.znxlang"));
}

TEST_F(LanguageFileTest, ValueRules) {
    struct Case {
        // Each case starts from "OK", so a case expecting "OK" means the key was read but its
        // value left untouched. The cases show that one matching pair of quotes and a trailing ";"
        // are removed, doubled quotes stay doubled, and values of one character or less (even a
        // single emoji) are ignored while still returning true.
        const char* line; // the line in the file ("" for none)
        const char* expected;
        bool result;
    } cases[] = {
        {"BTN_OK='Okay'", "Okay", true},
        {"BTN_OK='It''s'", "It''s", true},
        {"BTN_OK='Open File';", "Open File", true},
        {"BTN_OK=Open File", "Open File", true},
        {"BTN_OK=  \"Spaced out\"  ", "Spaced out", true},
        {"BTN_OK='Half", "Half", true},
        {"BTN_OK=Semi;", "Semi", true},
        {"BTN_OK=\"Mixed'", "\"Mixed", true},
        {"BTN_OK=X", "OK", true},
        {"BTN_OK='X'", "OK", true},
        {"BTN_OK=", "OK", true},
        {"BTN_OK=好", "OK", true},
        {"BTN_OK=😀", "OK", true},
        {"BTN_OK=确定", "确定", true},
        {"BTN_OK=Εντάξει", "Εντάξει", true},
        {"btn_ok=lower-case key", "lower-case key", true},
        {"BTN_OK=first\r\nBTN_OK=second", "first", true},
        {"; BTN_OK=comment", "OK", false},
        {"BTN_OKAY=other key", "OK", false},
        {"", "OK", false},
    };
    // A later duplicate key does not override the first, and key matching ignores case.
    for (const Case& c : cases) {
        std::string value = "OK";
        EXPECT_EQ(ReadLanguageKey(Ini(c.line), "BTN_OK", value), c.result) << c.line;
        EXPECT_EQ(value, c.expected) << c.line;
    }
}

TEST_F(LanguageFileTest, IniSectionsAndLimits) {
    std::string value = "OK";
    // A key in another section does not count; the [language] section is found whatever its case.
    EXPECT_FALSE(ReadLanguageKey(Ini("[other]\r\nBTN_OK=Elsewhere"), "BTN_OK", value));
    EXPECT_TRUE(
        ReadLanguageKey(Ini("[other]\r\nBTN_OK=No\r\n[LANGUAGE]\r\nBTN_OK=Yes"), "BTN_OK", value));
    EXPECT_EQ(value, "Yes");

    // Values are cut to 2047 UTF-16 units, so 3000 "a" become 2047.
    EXPECT_TRUE(ReadLanguageKey(Ini("BTN_OK=" + std::string(3000, 'a')), "BTN_OK", value));
    EXPECT_EQ(value, std::string(2047, 'a'));
    // The cut never leaves half of a character outside the basic plane behind.
    EXPECT_TRUE(ReadLanguageKey(Ini("BTN_OK=" + std::string(2046, 'a') + "😀😀"), "BTN_OK", value));
    EXPECT_EQ(value, std::string(2046, 'a'));

    // Plain UTF-8 without byte-order mark is read as well.
    EXPECT_TRUE(
        ReadLanguageKey(IniFile::FromBytes("[language]\nBTN_OK=Ünïcode\n"), "BTN_OK", value));
    EXPECT_EQ(value, "Ünïcode");
}

TEST_F(LanguageFileTest, AbsentAndIgnoredKeysLogTheCurrentValue) {
    LogCapture log;
    std::string value = "Current";
    // Both the absent key and the ignored one-character value write the value held before the call
    // to the log.
    EXPECT_FALSE(ReadLanguageKey(Ini(""), "BTN_OK", value));
    EXPECT_TRUE(ReadLanguageKey(Ini("BTN_OK=X"), "BTN_OK", value));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Current", "Current"}));
}

TEST_F(LanguageFileTest, EveryCharacterSurvivesWriteAndLoad) {
    std::vector<LanguageEntry> entries;
    for (const lang::Entry& e : lang::Table())
        entries.push_back({e.key, std::string("Ελληνικά 中文 ") + e.key + " %s %d"});
    ASSERT_TRUE(WriteLanguageFile(Path("all.znxlang"), entries));
    EXPECT_TRUE(LoadLanguage(Path("all.znxlang")));
    for (const lang::Entry& e : lang::Table())
        EXPECT_EQ(*e.value, std::string("Ελληνικά 中文 ") + e.key + " %s %d");
}

TEST_F(LanguageFileTest, WriterKeepsOneKeyPerLine) {
    // A value with an embedded line break must not turn into a second key line in the written
    // text, and that text starts with the UTF-16LE byte-order mark.
    std::string text = EncodeLanguageText({{"BTN_OK", "two\r\nBTN_CANCEL=lines"}});
    std::string value = "Cancel";
    EXPECT_FALSE(ReadLanguageKey(IniFile::FromBytes(text), "BTN_CANCEL", value));
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(0, 2), "\xFF\xFE");
}

TEST_F(LanguageFileTest, MissingFileIsNotAnError) {
    std::vector<std::string> before = Values();
    std::string current = CurrentLanguageFile();
    // A missing file counts as success and changes neither the table nor the current file name.
    EXPECT_TRUE(LoadLanguage(Path("missing.znxlang")));
    EXPECT_EQ(Values(), before);
    EXPECT_EQ(CurrentLanguageFile(), current);
}

TEST_F(LanguageFileTest, BadFilesAreLoggedAndLeaveTheTable) {
    // The packed form of the same text, cut in half, serves as the truncated case.
    std::string good = PackLanguageFile({{"BTN_OK", "Okay"}});
    std::string text = EncodeLanguageText({{"BTN_OK", "Okay"}});
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text instead of a packed stream", text},
        {"truncated", good.substr(0, good.size() / 2)},
        {"random bytes", std::string("\x78\x9c\x01\x02\x03\xfe\xfd\xfc\x00\x11", 10)},
        {"length field larger than the text", Deflate(std::string("\xff\xff\x00\x00", 4) + text)},
        {"length field smaller than the text", Deflate(std::string("\x04\x00\x00\x00", 4) + text)},
    };
    // Each bad file must fail, leave the default "OK" in place and write exactly one log line with
    // the "LoadLanguage:" prefix.
    for (const Case& c : cases) {
        WriteBytes("bad.znxlang", c.bytes);
        LogCapture log;
        EXPECT_FALSE(LoadLanguage(Path("bad.znxlang"))) << c.what;
        EXPECT_EQ(lang::BTN_OK, "OK") << c.what;
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_EQ(log.lines[0].rfind("LoadLanguage:", 0), 0u) << log.lines[0];
    }
    // A failed load never records the bad file as the current language file.
    EXPECT_NE(CurrentLanguageFile(), Path("bad.znxlang"));
}

TEST_F(LanguageFileTest, ReadLanguageKeysFromAnUnpackedFile) {
    std::string text = EncodeLanguageText({{"BTN_CANCEL", "Abbrechen"}, {"STR_SCALE", "Maßstab"}});
    WriteBytes("plain.ini", text);
    // ReadLanguageKeys takes unpacked INI text straight from disk and applies it to the table; the
    // path overload of ReadLanguageKey reads the same file.
    EXPECT_TRUE(ReadLanguageKeys(Path("plain.ini")));
    EXPECT_EQ(lang::BTN_CANCEL, "Abbrechen");
    EXPECT_EQ(lang::STR_SCALE, "Maßstab");
    std::string value = "v";
    EXPECT_TRUE(ReadLanguageKey(Path("plain.ini"), "STR_SCALE", value));
    EXPECT_EQ(value, "Maßstab");

    LogCapture log;
    EXPECT_FALSE(ReadLanguageKeys(Path("missing.ini")));
    EXPECT_TRUE(log.Has("ReadLanguageKeys:"));
}

TEST_F(LanguageFileTest, FirstFileFoundInTheProgramFolderIsUsed) {
    // The program folder is a fresh temporary one: nothing else there interferes and
    // nothing is left beside the test program.
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    // Pointing GetExeDir at a fresh folder keeps the search away from files beside the real test
    // program.
    SetExeDirForTests(program.path().toStdString());
    struct Cleanup {
        // Runs on every exit path, including a failed ASSERT, so later tests see the real program
        // folder again.
        ~Cleanup() { SetExeDirForTests({}); }
    } cleanup;
    const std::string sub = GetExeDir() + "zz-language-search/";
    fs::create_directories(sub + "b-dir");
    // b is written before a, so the result must come from sorting, not from creation order; b-dir
    // holds a name that sorts first but loses because sub-folders are searched after the files of
    // their parent.
    ASSERT_TRUE(WriteLanguageFile(sub + "b.znxlang", {{"BTN_OK", "From b"}}));
    ASSERT_TRUE(WriteLanguageFile(sub + "a.znxlang", {{"BTN_OK", "From a"}}));
    ASSERT_TRUE(WriteLanguageFile(sub + "b-dir/0.znxlang", {{"BTN_OK", "From sub-folder"}}));

    std::vector<std::string> found;
    FindFilesRecursive(found, GetExeDir(), "*.znxlang");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), sub + "a.znxlang");

    // An empty name makes LoadLanguage search the program folder and take the first file found.
    EXPECT_TRUE(LoadLanguage(""));
    EXPECT_EQ(lang::BTN_OK, "From a");
    EXPECT_EQ(CurrentLanguageFile(), sub + "a.znxlang");
}

TEST(ReferenceTable, ParseRules) {
    LogCapture log;
    // Reference lines have the form "KEY :string= value": blanks around the key are trimmed,
    // quotes and a trailing ";" are stripped, doubled quotes stay, an empty value is kept, and a
    // line without the marker is skipped and logged.
    auto entries = ParseReferenceTable("  BTN_OK      :string= 'OK';  \r\n"
                                       "\r\n"
                                       "no marker here\r\n"
                                       "STR_A:string= ab\n"
                                       "STR_B :string= 'x'\n"
                                       "STR_C :string= 'It''s';\n"
                                       "STR_D :string=\n");
    std::vector<std::pair<std::string, std::string>> got;
    for (auto& e : entries)
        got.emplace_back(e.key, e.value);
    EXPECT_EQ(
        got,
        (std::vector<std::pair<std::string, std::string>>{
            {"BTN_OK", "OK"}, {"STR_A", "ab"}, {"STR_B", "x"}, {"STR_C", "It''s"}, {"STR_D", ""}}));
    EXPECT_TRUE(log.Has("Reference table: skipped line no marker here"));
    auto longValue = ParseReferenceTable("K:string= " + std::string(2000, 'v'));
    ASSERT_EQ(longValue.size(), 1u);
    // Reference values are capped at 1024 characters.
    EXPECT_EQ(longValue[0].value.size(), 1024u);
}

TEST(ReferenceTable, EmbeddedTableHoldsEveryDefault) {
    auto entries = ReferenceTable();
    const auto& table = lang::Table();
    // The embedded table lists every lang entry in the same order with its default text, plus
    // exactly one trailing key of its own.
    ASSERT_EQ(entries.size(), table.size() + 1);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(entries[i].key, table[i].key);
        EXPECT_EQ(entries[i].value, table[i].defaultValue) << table[i].key;
    }
    EXPECT_EQ(entries.back().key, "STR_Pattern_Collage");
    EXPECT_EQ(entries.back().value, "Pattern Collage");
}

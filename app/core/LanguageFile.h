#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reading and writing language files, which replace the built-in English strings of
// the language table (Language.h).
//
// A language file is a packed stream (PackedStream.h) holding an INI text in UTF-16
// little-endian with a byte-order mark: the line "[language]", then one "key=value"
// line per key. The table keeps its strings in UTF-8, so every character a translator
// types survives a save and a load; no code-page conversion takes place.
namespace pixmora {

class IniFile;

struct LanguageEntry {
    std::string key;
    std::string value;
};

// Language files larger than this, on disk or unpacked, are refused.
inline constexpr std::size_t kMaxLanguageFileSize = 16u << 20;

// The unpacked INI bytes of a language file. Throws std::runtime_error (with the
// reason) for a file that cannot be read, is empty, is not a packed stream or is
// larger than kMaxLanguageFileSize.
std::string ReadLanguageFileText(const std::string& path);

// Reads a language file into the table. An empty path means "language.znxlang" in the
// program's folder; when the file does not exist, the first "*.znxlang" found below
// the program's folder (FindFilesRecursive order) is taken. A missing file is not an
// error: true, table unchanged. On an error (unreadable, not a packed stream, wrong
// length) "LoadLanguage:" and the reason are logged and false is returned; values
// read before the error stay.
bool LoadLanguage(const std::string& path = {});

// The path of the last language file read successfully up to its unpacking; empty
// when none was read.
std::string CurrentLanguageFile();

// Reads all keys of the table, in table order, from an unpacked language file. False
// when the file cannot be read (logged); keys read so far keep their new values.
bool ReadLanguageKeys(const std::string& iniPath);
bool ReadLanguageKeys(const IniFile& ini);

// One key of the section "language". An absent key keeps the value and gives false.
// An empty or one-character value keeps the value and gives true. Otherwise a leading
// "'" is dropped, then a trailing ";", then a trailing "'", and the rest is stored.
bool ReadLanguageKey(const std::string& iniPath, const std::string& key, std::string& value);
bool ReadLanguageKey(const IniFile& ini, const std::string& key, std::string& value);

// Parses reference-table lines of the form  KEY   :string= 'value';  (blank lines are
// skipped, lines without ":string=" are skipped and logged).
std::vector<LanguageEntry> ParseReferenceTable(std::string_view text);

// The embedded English reference table (resource QRX_LANG1 of type "txt"): every key of
// the language table with its built-in default, plus STR_Pattern_Collage.
std::vector<LanguageEntry> ReferenceTable();

// The INI text of a language file as UTF-16LE bytes with byte-order mark and CR LF
// line ends. Line breaks inside a value become blanks so they cannot start new keys. A
// value the INI reader would change (blanks at either end, or wholly enclosed in a pair
// of matching quotes) is written in one more pair of double quotes, so it reads back
// exactly as given.
std::string EncodeLanguageText(const std::vector<LanguageEntry>& entries);

// The packed language file bytes, and writing them to a path (a new file renamed over
// the old one). WriteLanguageFile returns false when the file cannot be written.
std::string PackLanguageFile(const std::vector<LanguageEntry>& entries);
bool WriteLanguageFile(const std::string& path, const std::vector<LanguageEntry>& entries);

} // namespace pixmora

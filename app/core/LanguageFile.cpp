/*
 * Reads and writes language files and fills the language table from them. LoadLanguage resolves a
 * path, unpacks it through ReadLanguageFileText, records it as the current file and fills each
 * table entry through ReadLanguageKeys and ReadLanguageKey. Writing runs the other way:
 * EncodeLanguageText builds UTF-16LE INI text, PackLanguageFile packs it and WriteLanguageFile
 * saves it through QSaveFile. The current-file path is the only shared state and is guarded by its
 * own mutex. ReferenceTable parses an embedded resource into the same entry form that the writer
 * takes.
 */
#include "LanguageFile.h"

#include "DebugLog.h"
#include "IniFile.h"
#include "Language.h"
#include "PackedStream.h"
#include "Resources.h"
#include "SysUtils.h"

#include <QSaveFile>
#include <QString>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

namespace fs = std::filesystem;

namespace pixmora {
namespace {

std::mutex gCurrentFileMutex;
std::string gCurrentFile;

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return bytes;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A low surrogate right after a high surrogate is not counted again, so a character stored as a
// pair counts 1; a lone surrogate counts 1.
qsizetype CodePointCount(const QString& s) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!s[i].isLowSurrogate() || i == 0 || !s[i - 1].isHighSurrogate()) ++n;
    return n;
}

std::string_view TrimView(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Blanks at either end, or one pair of matching quotes around the whole value, are
// taken off by the INI reader.
bool IniReaderWouldChange(const QString& v) {
    if (v.isEmpty()) return false;
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    if (blank(v.front()) || blank(v.back())) return true;
    return v.size() >= 2 && (v.front() == u'\'' || v.front() == u'"') && v.back() == v.front();
}

} // namespace

std::string ReadLanguageFileText(const std::string& path) {
    std::error_code ec;
    // The size is checked before reading, so an oversized file is refused without loading it. If
    // the size cannot be queried, the error is ignored and the read itself decides.
    const auto size = fs::file_size(path, ec);
    if (!ec && size > kMaxLanguageFileSize)
        throw PackedStreamError("the file is larger than " + std::to_string(kMaxLanguageFileSize) +
                                " bytes");
    std::string bytes = ReadFileBytes(path);
    if (bytes.empty()) throw PackedStreamError("the file is empty");
    // The same limit caps the unpacked text, which stops as soon as it would pass 16 MiB.
    return UnpackBytes(bytes, kMaxLanguageFileSize);
}

std::string CurrentLanguageFile() {
    std::lock_guard lock(gCurrentFileMutex);
    return gCurrentFile;
}

bool LoadLanguage(const std::string& path) {
    // An empty path means language.znxlang beside the executable.
    std::string file = path.empty() ? GetExeDir() + "language.znxlang" : path;
    try {
        if (!IsFile(file)) {
            std::vector<std::string> found;
            // Only the first match is taken. If nothing is found, file stays the missing default
            // and the next check returns true.
            if (FindFilesRecursive(found, GetExeDir(), "*.znxlang")) file = found.front();
        }
        // A missing file returns true and leaves both the table and the current file unchanged.
        if (!IsFile(file)) return true;
        std::string text = ReadLanguageFileText(file);
        {
            // The path is recorded once unpacking has succeeded, before any key is read.
            std::lock_guard lock(gCurrentFileMutex);
            gCurrentFile = file;
        }
        // The text is parsed in memory: nothing has to go through a temporary file.
        ReadLanguageKeys(IniFile::FromBytes(text));
        return true;
    } catch (const std::exception& e) {
        DebugLog(std::string("LoadLanguage:") + e.what());
        return false;
    }
}

bool ReadLanguageKeys(const IniFile& ini) {
    for (const lang::Entry& e : lang::Table())
        ReadLanguageKey(ini, e.key, *e.value);
    return true;
}

bool ReadLanguageKeys(const std::string& iniPath) {
    try {
        return ReadLanguageKeys(IniFile::Load(iniPath));
    } catch (const std::exception& e) {
        DebugLog(std::string("ReadLanguageKeys:") + e.what());
        return false;
    }
}

bool ReadLanguageKey(const IniFile& ini, const std::string& key, std::string& value) {
    // "*" serves as the absent marker, so a stored value of exactly "*" is treated as absent too;
    // the log line then shows the value that is kept.
    std::string text = ini.ReadString("language", key, "*");
    if (text == "*") {
        DebugLog(value);
        return false;
    }
    // This also covers the empty value: for "" or a single "é" the old value stays and true is
    // returned.
    if (CodePointCount(QString::fromStdString(text)) <= 1) {
        // A one-character translation is never taken.
        DebugLog(value);
        return true;
    }
    // The text has at least two code points here, so front() is valid. For example, 'Open'; loses
    // the leading quote, then ";", then the trailing quote, and becomes Open.
    if (text.front() == '\'') text.erase(0, 1);
    if (!text.empty() && text.back() == ';') text.pop_back();
    if (!text.empty() && text.back() == '\'') text.pop_back();
    value = std::move(text);
    return true;
}

// If loading fails, the failure is logged and an empty IniFile is used, so the key reads as absent
// and false is returned.
bool ReadLanguageKey(const std::string& iniPath, const std::string& key, std::string& value) {
    IniFile ini;
    try {
        ini = IniFile::Load(iniPath);
    } catch (const std::exception& e) {
        DebugLog(std::string("ReadLanguageKey:") + e.what());
    }
    return ReadLanguageKey(ini, key, value);
}

std::vector<LanguageEntry> ParseReferenceTable(std::string_view text) {
    static constexpr std::string_view kMarker = ":string=";
    std::vector<LanguageEntry> entries;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = TrimView(text.substr(0, nl));
        // When the last line has no newline, the whole remaining view is consumed and the loop
        // ends.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (line.empty()) continue;
        size_t at = line.find(kMarker);
        if (at == std::string_view::npos) {
            DebugLog("Reference table: skipped line " + std::string(line));
            continue;
        }
        QString value = QString::fromUtf8(TrimView(line.substr(at + kMarker.size())));
        // At most 1024 characters, never splitting a surrogate pair.
        if (value.size() > 1024) {
            value.truncate(1024);
            if (value.back().isHighSurrogate()) value.chop(1);
        }
        // Quotes and ";" are stripped only from values over two code points, so a value of "';"
        // stays as written.
        if (CodePointCount(value) > 2) {
            if (value.startsWith(u'\'')) value.remove(0, 1);
            if (value.endsWith(u';')) value.chop(1);
            if (value.endsWith(u'\'')) value.chop(1);
        }
        entries.push_back({std::string(TrimView(line.substr(0, at))), value.toStdString()});
    }
    return entries;
}

std::vector<LanguageEntry> ReferenceTable() {
    auto res = FindResource("QRX_LANG1", "txt");
    if (!res) return {};
    return ParseReferenceTable(
        std::string_view(reinterpret_cast<const char*>(res->data()), res->size()));
}

std::string EncodeLanguageText(const std::vector<LanguageEntry>& entries) {
    QString text = QStringLiteral("[language]\r\n");
    for (const LanguageEntry& e : entries) {
        QString value = QString::fromStdString(e.value);
        value.replace(u'\r', u' ').replace(u'\n', u' ');
        // A value " OK" is written as " OK" inside double quotes. The reader trims first and
        // removes the quotes afterwards, so the inner blank comes back intact.
        if (IniReaderWouldChange(value)) value = u'"' + value + u'"';
        text += QString::fromStdString(e.key) + u'=' + value + QStringLiteral("\r\n");
    }
    // This is the little-endian mark followed by each unit low byte first, which is the form
    // IniFile::FromBytes decodes through its FF FE branch.
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + size_t(text.size()) * 2);
    for (QChar c : text) {
        bytes.push_back(char(c.unicode() & 0xFF));
        bytes.push_back(char(c.unicode() >> 8));
    }
    return bytes;
}

std::string PackLanguageFile(const std::vector<LanguageEntry>& entries) {
    return PackBytes(EncodeLanguageText(entries));
}

bool WriteLanguageFile(const std::string& path, const std::vector<LanguageEntry>& entries) {
    std::string bytes = PackLanguageFile(entries);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves the old file untouched.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit()) {
        DebugLog("WriteLanguageFile:" + file.errorString().toStdString());
        return false;
    }
    return true;
}

} // namespace pixmora

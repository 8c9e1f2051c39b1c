/*
 * Turns INI bytes into a flat hash of values keyed by case-folded section and key. FromBytes picks
 * the encoding from a byte-order mark, decodes the text and calls Parse once. Load reads the whole
 * file and then defers to FromBytes. ReadString builds its lookup key with the same LookupKey, so
 * a lookup matches the stored key in any letter case.
 */
#include "IniFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pixmora {
namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView TrimBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// Each byte pair becomes one UTF-16 unit, low byte first when littleEndian: bytes 41 00 give
// U+0041. An odd last byte is never read, because the loop needs i + 1 inside the data.
QString DecodeUtf16(std::string_view bytes, bool littleEndian) {
    QString text;
    text.reserve(qsizetype(bytes.size() / 2));
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto lo = static_cast<unsigned char>(bytes[littleEndian ? i : i + 1]);
        auto hi = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
        text.append(QChar(char16_t(lo | (hi << 8))));
    }
    return text;
}

} // namespace

IniFile IniFile::FromBytes(std::string_view bytes) {
    QString text;
    if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE)
        text = DecodeUtf16(bytes.substr(2), true);
    else if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFE &&
             (unsigned char)bytes[1] == 0xFF)
        text = DecodeUtf16(bytes.substr(2), false);
    else {
        // The UTF-8 mark is dropped so it cannot become part of the first line and hide a leading
        // "[".
        if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
        text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }
    IniFile ini;
    ini.Parse(text);
    return ini;
}

IniFile IniFile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return FromBytes(bytes);
}

// The newline separator cannot appear inside a parsed section or key, because Parse splits lines
// at CR and LF. So section "a" with key "bc" never collides with section "ab" and key "c".
QString IniFile::LookupKey(QStringView section, QStringView key) {
    return section.toString().toCaseFolded() + u'\n' + key.toString().toCaseFolded();
}

void IniFile::Parse(const QString& text) {
    QString section;
    bool inSection = false;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    // Using <= gives one last pass at pos == n, so a final line without a line break is still
    // handled. After a trailing break, that pass sees an empty line and skips it.
    while (pos <= n) {
        qsizetype end = pos;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        QStringView line = TrimBlanks(QStringView(text).mid(pos, end - pos));
        // CR LF counts as a single break, while a lone CR or a lone LF also ends a line.
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ++end;
        pos = end + 1;

        if (line.isEmpty() || line[0] == u';') continue;
        if (line[0] == u'[') {
            qsizetype close = line.indexOf(u']');
            // Without "]", everything after "[" becomes the name, so "[ lang " gives "lang". Text
            // after "]" is ignored.
            section = TrimBlanks(line.mid(1, close < 0 ? -1 : close - 1)).toString();
            inSection = true;
            continue;
        }
        qsizetype eq = line.indexOf(u'=');
        // Lines before the first section header are skipped, as are lines where "=" is missing or
        // comes first.
        if (!inSection || eq <= 0) continue;
        QStringView key = TrimBlanks(line.left(eq));
        if (key.isEmpty()) continue;
        QString lookup = LookupKey(section, key);
        if (values_.contains(lookup)) continue; // the first line of a key wins

        QStringView value = TrimBlanks(line.mid(eq + 1));
        // Quotes come off only after trimming and only when both ends match: 'x' gives x, while
        // 'x" stays as written.
        if (value.size() >= 2 && (value.front() == u'\'' || value.front() == u'"') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // The cut drops a high surrogate left alone at the end, so a pair is never split and such
        // a value is 2046 units long.
        if (value.size() > kMaxValueLength) {
            value = value.left(kMaxValueLength);
            if (value.back().isHighSurrogate()) value.chop(1);
        }
        values_.insert(lookup, value.toString());
    }
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    QString lookup = LookupKey(QString::fromUtf8(section.data(), qsizetype(section.size())),
                               QString::fromUtf8(key.data(), qsizetype(key.size())));
    auto it = values_.constFind(lookup);
    if (it == values_.constEnd()) return std::string(defaultValue);
    return it->toStdString();
}

} // namespace pixmora

#pragma once
#include <QHash>
#include <QString>

#include <string>
#include <string_view>

namespace pixmora {

// A read-only INI text as the language files use it. Sections and keys are compared
// without regard to case and the first line of a key wins. A value loses the blanks
// around it and one pair of matching single or double quotes that encloses it whole,
// and is cut to 2047 UTF-16 characters. Lines starting with ";" are comments.
class IniFile {
public:
    IniFile() = default;

    // Decodes the bytes by their byte-order mark: FF FE is UTF-16 little-endian, FE FF
    // big-endian; anything else is read as UTF-8. Never fails: broken sequences become
    // replacement characters and an odd last byte of UTF-16 text is ignored.
    static IniFile FromBytes(std::string_view bytes);

    // Reads the file; throws std::runtime_error when it cannot be read.
    static IniFile Load(const std::string& path);

    // The value as UTF-8, or the default when the key is absent.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;

    static constexpr qsizetype kMaxValueLength = 2047;

private:
    void Parse(const QString& text);
    static QString LookupKey(QStringView section, QStringView key);
    QHash<QString, QString> values_;
};

} // namespace pixmora

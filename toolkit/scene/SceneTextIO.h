#pragma once
// The pieces of the scene text form that object classes use to write and read their
// own properties. Format (one property per line, children nested in braces):
//
//   PixmoraScene 1
//   Rectangle {
//     Name = "Rectangle1"
//     Position = 10 20
//     Fill = solid #FFFFFFFF
//     ShadowEffect {
//       Distance = 3
//     }
//   }
//
// Values are words (numbers, colours, keywords, "png:" + base64 pictures) and quoted
// strings with \" \\ \n \r \t escapes. Blank lines and lines starting with # are
// ignored.
#include "SceneTypes.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace pixmora {

class TSceneBitmap;

// A malformed value or line; the reader adds the line number.
class TSceneTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSceneTextWriter {
public:
    void Number(const char* key, double v);
    void Numbers(const char* key, double a, double b);
    void NumberList(const char* key, const std::vector<double>& v);
    void Bool(const char* key, bool v);
    void String(const char* key, const std::string& v);
    void Color(const char* key, TColor32 c);
    void Word(const char* key, const char* word);
    void Brush(const char* key, const TSceneBrush& b);
    void Bitmap(const char* key, const TSceneBitmap& b);

    void Begin(const char* className);
    void End();
    const std::string& Text() const { return out_; }

private:
    void Key(const char* key);
    std::string out_;
    int depth_ = 0;
};

// The value tokens of one property line.
class TSceneTextValue {
public:
    explicit TSceneTextValue(std::vector<std::string> tokens, std::vector<bool> quoted)
        : tokens_(std::move(tokens)), quoted_(std::move(quoted)) {}
    double Number(); // finite decimal number
    double Number(double lo, double hi);
    // Every number left on the line (at most `maxCount`).
    std::vector<double> NumberList(std::size_t maxCount);
    bool Bool();
    std::string String();
    TColor32 Color();
    std::string Word();
    // Index of the next word among `names` (exact match).
    int Choice(std::initializer_list<const char*> names);
    TSceneBrush Brush();
    // A picture written by TSceneTextWriter::Bitmap.
    void Bitmap(TSceneBitmap& out);
    // Throws when tokens are left over.
    void Finish() const;

    static std::string Base64Encode(const std::string& bytes);
    static bool Base64Decode(const std::string& text, std::string& bytes);

private:
    const std::string& Next(bool wantQuoted);
    std::vector<std::string> tokens_;
    std::vector<bool> quoted_;
    std::size_t pos_ = 0;
};

// Format helpers for enum-like words shared by several classes.
const char* DashWord(TStrokeDash d);
const char* AlignWord(TTextAlign a);
const char* WrapWord(TContentWrap w);

} // namespace pixmora

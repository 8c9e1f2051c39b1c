#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The process-wide language table. Each key is a plain string any window reads
// directly (lang::BTN_OK); only the language loader writes them.
namespace lang {

#define LANG_KEY(key, def) extern std::string key;
#include "LanguageKeys.def"
#undef LANG_KEY

struct Entry {
    const char* key;
    const char* defaultValue;
    std::string* value;
};

// All keys in table order.
const std::vector<Entry>& Table();

// Puts every key back to its built-in default.
void ResetToDefaults();

// Fills the %s and %d of a language text with the arguments, in order. Everything
// else stays as written, a placeholder left without an argument included: a
// translator's text is never taken as a printf format.
std::string Format(std::string_view text, std::initializer_list<std::string_view> args);

} // namespace lang

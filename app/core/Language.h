#pragma once
#include <string>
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

} // namespace lang

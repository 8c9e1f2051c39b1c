/*
 * Defines one global string per LanguageKeys.def entry, each starting at its default. A table
 * links every key name and default to its string, so loaders and ResetToDefaults can walk all
 * keys.
 */
#include "Language.h"
#include "LanguageFormat.h"

namespace lang {

#define LANG_KEY(key, def) std::string key = def;
#include "LanguageKeys.def"
#undef LANG_KEY

const std::vector<Entry>& Table() {
    // The table is built once, on the first call; its entries point at the globals above, which
    // live for the whole program.
    static const std::vector<Entry> table = {
#define LANG_KEY(key, def) {#key, def, &key},
#include "LanguageKeys.def"
#undef LANG_KEY
    };
    return table;
}

void ResetToDefaults() {
    for (const Entry& e : Table())
        *e.value = e.defaultValue;
}

// Format("%d of %s", {"3", "5"}) gives "3 of 5". A "%" followed by any other letter is copied
// unchanged, and surplus arguments are ignored.
std::string Format(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(text.size());
    auto next = args.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd') &&
            next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace lang

#include "Language.h"

namespace lang {

#define LANG_KEY(key, def) std::string key = def;
#include "LanguageKeys.def"
#undef LANG_KEY

const std::vector<Entry>& Table() {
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

} // namespace lang

// Fuzz target: the INI reader of the language files and the reading of every language
// key from it (the text a language file holds once unpacked).
#include "IniFile.h"
#include "LanguageFile.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pixmora;
    const IniFile ini = IniFile::FromBytes({reinterpret_cast<const char*>(data), size});
    ReadLanguageKeys(ini);
    const std::string value = ini.ReadString("language", "BTN_OK", "");
    if (value.size() > 4 * std::size_t(IniFile::kMaxValueLength)) __builtin_trap();
    return 0;
}

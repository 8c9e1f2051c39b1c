#include "Generators.h"

namespace assetgen {

Entries SymbolPack(const std::string&) {
    return {};
}
std::string BubblePath(const std::string&) {
    return "M0,0 L10,0 L10,10 Z";
}

} // namespace assetgen

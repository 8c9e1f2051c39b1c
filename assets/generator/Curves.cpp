#include "Generators.h"

namespace assetgen {

Entries CurvesPack(const std::string&) {
    return {};
}

} // namespace assetgen

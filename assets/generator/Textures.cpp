#include "Generators.h"

namespace assetgen {

Entries TexturePack() {
    return {};
}

} // namespace assetgen

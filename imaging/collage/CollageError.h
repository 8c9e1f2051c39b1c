#pragma once
#include <stdexcept>
#include <string>

namespace pixmora {

// Argument and state errors of the collage classes; the text is what the user sees
// ("[Error] <Class>.<Method>() -- Parameter <Name> is nil." and the like).
class ECollageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pixmora

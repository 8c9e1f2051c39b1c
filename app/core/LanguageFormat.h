#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace lang {

// Fills the %s and %d of a language text with the arguments, in order. Everything
// else stays as written, a placeholder left without an argument included: a
// translator's text is never taken as a printf format.
std::string Format(std::string_view text, std::initializer_list<std::string_view> args);

} // namespace lang

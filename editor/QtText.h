#pragma once
// Language-table texts (UTF-8 std::string) as Qt strings.
#include <QString>

#include <string>

namespace pixmora {

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace pixmora

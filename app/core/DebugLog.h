#pragma once
#include <functional>
#include <string_view>

namespace pixmora {

// One line to standard error, prefixed, safe from any thread. This is the program's
// debug-output channel: every "log" of the program goes through here.
void DebugLog(std::string_view text);

// Tests capture the log by installing a sink; a null sink restores standard error.
using DebugLogSink = std::function<void(std::string_view line)>;
void SetDebugLogSink(DebugLogSink sink);

} // namespace pixmora

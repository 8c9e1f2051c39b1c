/*
 * Sends all debug text through one mutex, either to an installed sink as the raw text or to
 * standard error as one prefixed, newline-ended line.
 */
#include "DebugLog.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace pixmora {
namespace {
std::mutex gLogMutex;
DebugLogSink gSink;
constexpr std::string_view kPrefix = "[Pixmora] ";
} // namespace

void DebugLog(std::string_view text) {
    // The sink runs while this lock is held, so it must not call DebugLog or SetDebugLogSink
    // itself.
    std::lock_guard lock(gLogMutex);
    if (gSink) {
        gSink(text);
        return;
    }
    std::string line;
    line.reserve(kPrefix.size() + text.size() + 1);
    line.append(kPrefix).append(text).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void SetDebugLogSink(DebugLogSink sink) {
    std::lock_guard lock(gLogMutex);
    gSink = std::move(sink);
}

} // namespace pixmora

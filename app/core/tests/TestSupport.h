/*
 * Test helpers that tie global state to an object's lifetime. LogCapture routes every debug-log
 * line into its own vector until it is destroyed. EnvGuard sets or removes an environment
 * variable, and on destruction it puts back the earlier value or removes the variable again.
 */
#pragma once
#include "DebugLog.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace pixmora::test {

// Collects every debug-log line while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        SetDebugLogSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { SetDebugLogSink(nullptr); }
    // Has matches by prefix, because rfind(prefix, 0) can only succeed at position 0.
    bool Has(const std::string& prefix) const {
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

// Sets (or, with nullptr, unsets) an environment variable and restores it afterwards.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : name_(name) {
        // A variable that was unset leaves old_ empty, so the destructor removes it instead of
        // setting an empty value.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace pixmora::test

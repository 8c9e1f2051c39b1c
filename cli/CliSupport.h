#pragma once
// Shared pieces of pixmora-cli: errors with their exit status, flag parsing, image
// files chosen by extension, and the batch runner every image command goes through.

#include "Bitmap32.h"
#include "PhotoMetadata.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace pixmora::cli {

// A failure with the exit status it maps to: 2 for usage (unknown command, flag or
// name, bad value), 1 for processing (unreadable input, unwritable output).
struct CliError : std::runtime_error {
    CliError(int status, const std::string& message)
        : std::runtime_error(message), status(status) {}
    int status;
};
[[noreturn]] inline void UsageError(const std::string& m) {
    throw CliError(2, m);
}
[[noreturn]] inline void ProcessingError(const std::string& m) {
    throw CliError(1, m);
}

// Parsed command line of one command: positional words and --flags. A flag either takes
// a value ("--alpha 128" or "--alpha=128") or is a switch ("--opaque").
class Args {
public:
    // `valueFlags` and `switches` name the flags (without "--") the command accepts;
    // "-o" is "output", "-j" is "jobs"; "--time" and "--help" are always accepted.
    Args(const std::vector<std::string>& words, const std::vector<std::string>& valueFlags,
         const std::vector<std::string>& switches);

    const std::vector<std::string>& Positional() const { return positional_; }
    bool Has(const std::string& flag) const { return values_.count(flag) > 0; }
    std::string Text(const std::string& flag, const std::string& fallback = {}) const;
    // Whole numbers and decimals; a value that is not a number, or outside
    // [minimum, maximum], is a usage error naming the flag.
    int Int(const std::string& flag, int fallback, int minimum, int maximum) const;
    double Real(const std::string& flag, double fallback, double minimum, double maximum) const;

private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> values_;
};

// Reads by extension: .png and .jpg/.jpeg with the strict readers, .bmp with our own
// reader, everything else through the picture codec; photos come out upright (EXIF
// orientation). `metadata` receives the file's EXIF, XMP and ICC blocks. Processing
// error when it fails.
TBitmap32 ReadImage(const std::string& path, TPhotoMetadata* metadata = nullptr);
// Writes by extension (PNG keeps alpha, JPEG drops it) to a temporary name in the
// target folder, then renames it over the target: a failure leaves no partial file.
// JPEG and PNG files get `metadata`; other types cannot hold it. `pngLevel` is the
// PNG writer's zlib level (below 0: its default).
void WriteImage(const std::string& path, const TBitmap32& image,
                const TPhotoMetadata* metadata = nullptr, int pngLevel = -1);
// Extension check up front, so that a batch fails before any work.
void CheckWritableType(const std::string& path);

struct Timings {
    double decodeMs = 0, processMs = 0, encodeMs = 0;
};

// Runs `process` on every input: one input writes OUTPUT, several write OUTPUT/<name>
// (OUTPUT is a folder, created when missing). -j N works on N files at once; a
// progress bar goes to standard error when it is a terminal; --time prints the
// decode, process and encode times. Each output keeps its photo's EXIF, XMP and colour
// profile (orientation reset, thumbnail dropped) unless --strip is given. Returns the
// exit status.
int RunBatch(const Args& args, const std::vector<std::string>& inputs,
             const std::function<void(TBitmap32&)>& process);

// Help and the command table.
struct Command {
    const char* name;
    const char* summary;
    const char* help;
    std::function<int(const std::vector<std::string>& words)> run;
};
const std::vector<Command>& Commands();

// Parses "#RRGGBB", "#AARRGGBB", "RRGGBB" or "AARRGGBB"; usage error otherwise.
TColor32 ParseColor(const std::string& text, const std::string& flag);

} // namespace pixmora::cli

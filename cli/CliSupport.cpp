/*
 * Shared command-line plumbing for the pixmora-cli commands. Args turns the words into positional
 * arguments and flag values, and its typed getters raise usage errors on bad or out-of-range text.
 * ReadImage picks a strict PNG or JPEG reader or the general codec by extension. WriteImage writes
 * into a temporary file next to the target and renames it into place only on success. RunBatch
 * checks the output first, then lets worker threads pull inputs from a shared counter: each is
 * read, passed to the command's callback and written. Errors, timings and an optional progress bar
 * are collected under one mutex.
 */
#include "CliSupport.h"

#include "ImageIO.h"
#include "PictureCodec.h"
#include "SceneBitmap.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pixmora::cli {

// Accepts "--name=value", "--name value", "-o" for output and "-j" for jobs. Output and jobs
// always take a value; time, help and strip are always switches. A repeated flag keeps its last
// value. A word not starting with "--", or a bare "--", counts as positional, so "-x" is an input
// name rather than an error.
Args::Args(const std::vector<std::string>& words, const std::vector<std::string>& valueFlags,
           const std::vector<std::string>& switches) {
    auto takes = [&](const std::string& f) {
        return f == "output" || f == "jobs" ||
               std::find(valueFlags.begin(), valueFlags.end(), f) != valueFlags.end();
    };
    auto isSwitch = [&](const std::string& f) {
        return f == "time" || f == "help" || f == "strip" ||
               std::find(switches.begin(), switches.end(), f) != switches.end();
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        std::string flag, value;
        bool hasValue = false;
        if (w == "-o" || w == "-j") {
            flag = w == "-o" ? "output" : "jobs";
        } else if (w.rfind("--", 0) == 0 && w.size() > 2) {
            flag = w.substr(2);
            if (size_t eq = flag.find('='); eq != std::string::npos) {
                value = flag.substr(eq + 1);
                flag.resize(eq);
                hasValue = true;
            }
        } else {
            positional_.push_back(w);
            continue;
        }
        // The switch test comes first, so a name in both lists is treated as a switch. Every
        // switch is stored as "1", which is all Has needs.
        if (isSwitch(flag)) {
            if (hasValue) UsageError("flag --" + flag + " takes no value");
            values_[flag] = std::string(1, '1'); // a literal here trips GCC 12's -Wrestrict at -O3
        } else if (takes(flag)) {
            if (!hasValue) {
                // A value flag that is the last word has nothing to take, e.g. a trailing
                // "--size".
                if (i + 1 >= words.size()) UsageError("flag " + w + " needs a value");
                value = words[++i];
            }
            values_[flag] = value;
        } else {
            UsageError("unknown flag " + w);
        }
    }
}

// An unset flag yields the fallback unchanged.
std::string Args::Text(const std::string& flag, const std::string& fallback) const {
    auto it = values_.find(flag);
    return it == values_.end() ? fallback : it->second;
}

// The whole text must parse as a finite number, so "12abc", "", "inf" and "nan" are refused. The
// limits are inclusive. An unset flag returns the fallback without a range check. Example message:
// "--size: 150 is outside 1 to 100".
double Args::Real(const std::string& flag, double fallback, double minimum, double maximum) const {
    auto it = values_.find(flag);
    if (it == values_.end()) return fallback;
    const std::string& t = it->second;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (t.empty() || *end != '\0' || !std::isfinite(v))
        UsageError("--" + flag + ": '" + t + "' is not a number");
    if (v < minimum || v > maximum) {
        char range[96];
        std::snprintf(range, sizeof range, "%g to %g", minimum, maximum);
        UsageError("--" + flag + ": " + t + " is outside " + range);
    }
    return v;
}

// Goes through Real, so the range is checked before wholeness. "7.0" gives 7, and "7.5" is
// rejected as not whole.
int Args::Int(const std::string& flag, int fallback, int minimum, int maximum) const {
    double v = Real(flag, fallback, minimum, maximum);
    if (v != std::floor(v))
        UsageError("--" + flag + ": '" + Text(flag) + "' is not a whole number");
    return int(v);
}

// Takes an optional '#' and then exactly 6 or 8 hex digits. Six digits get full alpha, so
// "#FF0000" gives 0xFFFF0000. Eight are read as AARRGGBB unchanged, and the 8-digit maximum still
// fits in 32 bits.
TColor32 ParseColor(const std::string& text, const std::string& flag) {
    std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    bool ok = (hex.size() == 6 || hex.size() == 8) &&
              std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); });
    if (!ok) UsageError("--" + flag + ": '" + text + "' is not a colour (#RRGGBB or #AARRGGBB)");
    TColor32 c = TColor32(std::stoul(hex, nullptr, 16));
    return hex.size() == 6 ? (c | 0xFF000000u) : c;
}

namespace {

// Returns the extension with its dot, lowercased: "Photo.JPG" gives ".jpg", and a name without an
// extension gives "".
std::string LowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool IsJpeg(const std::string& ext) {
    return ext == ".jpg" || ext == ".jpeg";
}

} // namespace

void CheckWritableType(const std::string& path) {
    static const char* kTypes[] = {".png", ".jpg", ".jpeg", ".bmp", ".tif", ".tiff", ".gif"};
    std::string ext = LowerExtension(path);
    if (std::find(std::begin(kTypes), std::end(kTypes), ext) == std::end(kTypes))
        UsageError("cannot write '" + path + "': unknown picture type '" + ext +
                   "' (use .png, .jpg, .bmp, .tif or .gif)");
}

TBitmap32 ReadImage(const std::string& path, TPhotoMetadata* metadata) {
    if (!fs::exists(path)) ProcessingError("cannot read '" + path + "': no such file");
    std::string ext = LowerExtension(path);
    std::unique_ptr<TBitmap32> image;
    TPhotoMetadata found;
    // The strict readers want the canonical extension spelling; the codec reads any.
    const bool png = ext == ".png" && path.ends_with(".png");
    if (png || (IsJpeg(ext) && (path.ends_with(".jpg") || path.ends_with(".jpeg")))) {
        image = png ? LoadPngFile(path) : LoadJpegFile(path);
        // The strict readers store pixels as the file does; photos show upright.
        found = ReadPhotoMetadataFile(path);
        // Orientation is applied only on this branch. The codec branch returns its picture and
        // metadata by itself.
        if (image) ApplyExifOrientation(*image, ExifOrientation(found.exif));
    } else {
        TSceneBitmap scene;
        if (LoadPictureFile(path, scene, &found) && !scene.IsEmpty()) {
            image = std::make_unique<TBitmap32>();
            scene.AssignTo(*image);
        }
    }
    if (!image || image->Empty())
        ProcessingError("cannot read '" + path + "': not a picture this program can decode");
    // The caller's metadata is filled only after a successful read.
    if (metadata) *metadata = std::move(found);
    return std::move(*image);
}

void WriteImage(const std::string& path, const TBitmap32& image, const TPhotoMetadata* metadata,
                int pngLevel) {
    CheckWritableType(path);
    fs::path target(path);
    // A bare file name gets "." as its folder, so the temporary always sits beside the target.
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // The temporary keeps the extension: the writers choose the format by it.
    std::string ext = target.extension().string();
    std::string lower = LowerExtension(path);
    static std::atomic<unsigned> counter{0};
    // The name is hidden, tagged with the process id and a per-process atomic counter, and given
    // the lowercase extension (".jpeg" becomes ".jpg"). With pid 42 on the first call,
    // "out/Shot.PNG" writes "out/.Shot.part42-0.png". Threads and concurrent processes writing
    // into one folder therefore never share a temporary.
    fs::path temp =
        folder / ("." + target.stem().string() + ".part" + std::to_string(::getpid()) + "-" +
                  std::to_string(counter++) + (lower == ".jpeg" ? std::string(".jpg") : lower));
    bool ok = true;
    std::string why;
    try {
        // ".bmp", ".tif", ".tiff" and ".gif" fall through to the general picture writer.
        // CheckWritableType above has already refused every other extension.
        if (lower == ".png")
            SavePngFile(temp.string(), image, metadata, pngLevel);
        else if (IsJpeg(lower))
            SaveJpegFile(temp.string(), image, metadata);
        else {
            TSceneBitmap scene;
            scene.AssignFrom(image);
            ok = SavePictureFile(scene, temp.string(), {}, metadata);
        }
    } catch (const std::exception& e) {
        ok = false;
        why = e.what();
    }
    std::error_code ec;
    // The rename happens only after a complete write, so a failed write never leaves a partial
    // file under the target name.
    if (ok) fs::rename(temp, target, ec);
    if (!ok || ec) {
        // The temporary is removed on any failure, and the error code from the removal is ignored.
        fs::remove(temp, ec);
        ProcessingError("cannot write '" + path + "'" + (why.empty() ? "" : ": " + why));
    }
}

// With one input, the output is a file path. With several, it is a folder that is created if
// needed, and each result is written as folder/input-file-name. Every target type is checked
// before any picture is read.
int RunBatch(const Args& args, const std::vector<std::string>& inputs,
             const std::function<void(TBitmap32&)>& process) {
    if (inputs.empty()) UsageError("no input picture given");
    if (!args.Has("output")) UsageError("no output given (-o OUTPUT)");
    const std::string output = args.Text("output");
    const int jobs = args.Int("jobs", 1, 1, 256);
    const bool many = inputs.size() > 1;
    const bool strip = args.Has("strip");
    if (!many) CheckWritableType(output);
    std::vector<std::string> targets;
    if (many) {
        std::error_code ec;
        fs::create_directories(output, ec);
        if (!fs::is_directory(output)) ProcessingError("cannot create the folder '" + output + "'");
        for (const std::string& in : inputs)
            targets.push_back((fs::path(output) / fs::path(in).filename()).string());
        for (const std::string& t : targets)
            CheckWritableType(t);
    } else {
        targets.push_back(output);
    }

    // The progress bar is drawn only for several inputs and only when stderr is a terminal.
    const bool progress = many && ::isatty(STDERR_FILENO);
    std::mutex mutex;
    Timings total;
    std::vector<std::string> errors;
    std::atomic<size_t> next{0};
    size_t done = 0;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    auto worker = [&] {
        // The shared atomic counter hands out each index exactly once, whichever thread asks.
        for (size_t i; (i = next++) < inputs.size();) {
            Timings t;
            try {
                auto t0 = Clock::now();
                TPhotoMetadata metadata;
                TBitmap32 image = ReadImage(inputs[i], &metadata);
                // --strip drops all metadata; otherwise MetadataForSave decides what is carried
                // over.
                metadata = strip ? TPhotoMetadata{} : MetadataForSave(metadata);
                auto t1 = Clock::now();
                process(image);
                auto t2 = Clock::now();
                WriteImage(targets[i], image, &metadata);
                auto t3 = Clock::now();
                // Timings are recorded only for a picture that succeeded, so a failed one adds
                // zeros to the totals.
                t = {ms(t0, t1), ms(t1, t2), ms(t2, t3)};
            } catch (const CliError& e) {
                std::lock_guard lock(mutex);
                errors.push_back(e.what());
            } catch (const std::exception& e) {
                std::lock_guard lock(mutex);
                errors.push_back(inputs[i] + ": " + e.what());
            }
            // The mutex guards the totals, the done count, the error list and the progress output.
            std::lock_guard lock(mutex);
            total.decodeMs += t.decodeMs;
            total.processMs += t.processMs;
            total.encodeMs += t.encodeMs;
            ++done;
            if (progress) {
                const int width = 30;
                // With 3 of 4 done, 30 * 3 / 4 = 22 marks and 8 spaces are drawn.
                int filled = int(width * done / inputs.size());
                std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(),
                             std::string(width - filled, ' ').c_str(), done, inputs.size());
                if (done == inputs.size()) std::fputc('\n', stderr);
            }
        }
    };
    std::vector<std::thread> threads;
    // Starts min(jobs, inputs) - 1 extra threads, and the calling thread works as well. For
    // example, -j 8 with 3 inputs starts 2 threads.
    for (int k = 1; k < std::min<int>(jobs, int(inputs.size())); ++k)
        threads.emplace_back(worker);
    worker();
    for (std::thread& th : threads)
        th.join();

    // Errors are printed only after every worker has finished. Any failure makes the exit status
    // 1, though the other pictures were still written.
    for (const std::string& e : errors)
        std::fprintf(stderr, "pixmora-cli: %s\n", e.c_str());
    if (args.Has("time"))
        std::fprintf(stderr, "decode: %.1f ms\nprocess: %.1f ms\nencode: %.1f ms\n", total.decodeMs,
                     total.processMs, total.encodeMs);
    return errors.empty() ? 0 : 1;
}

} // namespace pixmora::cli

// The asset generator: turns the readable sources under assets/sources and the
// drawing code of this folder into the packs and pictures compiled into the program.
//
//   assetgen SOURCES OUTDIR         writes every resource file into OUTDIR; a file whose
//                                   content is unchanged is left untouched
//   assetgen --packs OUTDIR         writes the picture packs that ship beside the
//                                   program (22 decoration packs, Backgrounds.zip)
#include "Decorations.h"
#include "Generators.h"
#include "ZipWriter.h"

#include <QGuiApplication>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

using namespace assetgen;
namespace fs = std::filesystem;

namespace {

// Counts the files actually replaced, for the closing report in main.
int written = 0;
// The packs have no dependants to spare a rebuild, and the build tool judges them by
// their time: always written.
bool alwaysWrite = false;

// Compares the whole old file with the new bytes and returns early when they are equal, so an
// unchanged file keeps its time stamp; alwaysWrite skips the comparison. New content goes to
// PATH.part first and is renamed over PATH, so an interrupted run does not leave a half-written
// file under the real name. A failed write throws before the rename.
void WriteIfChanged(const fs::path& path, const Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (in && !alwaysWrite) {
        Bytes old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == bytes) return;
    }
    // Closed before the rename so the old file is not held open while it is replaced.
    in.close();
    fs::path part = path;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + part.string());
    }
    fs::rename(part, path);
    ++written;
}

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

} // namespace

Bytes assetgen::GraphicsList(const std::string& sourceDir) {
    // Lines end with CR LF; the last line has none.
    std::ifstream in(sourceDir + "/graphics.txt");
    if (!in) throw std::runtime_error("cannot read graphics.txt");
    std::string line, out;
    while (std::getline(in, line)) {
        // Example: the lines "a\r", "" and "b" give "a\r\nb". Empty lines are dropped and no
        // separator follows the last line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!out.empty()) out += "\r\n";
        out += line;
    }
    return Text(out);
}

namespace {

// Runs the jobs on every core; each job writes only its own slot, so the packs come
// out the same whatever the thread count.
void RunParallel(std::vector<std::function<void()>>& jobs) {
    // Jobs are handed out by index through the atomic counter, so each job runs exactly once,
    // whichever thread takes it.
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto worker = [&] {
        for (std::size_t i; (i = next++) < jobs.size();) {
            try {
                jobs[i]();
            } catch (...) {
                std::lock_guard lock(failureLock);
                failure = std::current_exception();
            }
        }
    };
    // hardware_concurrency may report 0, which gives one thread; otherwise the count is capped at
    // 8. For example, 16 cores give 8 threads, the calling thread being one of them.
    const unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < n; ++t)
        threads.emplace_back(worker);
    worker();
    for (auto& t : threads)
        t.join();
    if (failure) std::rethrow_exception(failure);
}

void WritePicturePacks(const fs::path& out) {
    fs::create_directories(out);
    auto packs = DecorationPacks();
    auto backgrounds = BackgroundPictures();
    // Sized before any job starts so no vector reallocates while threads write into it through the
    // captured references.
    std::vector<std::vector<Bytes>> pngs(packs.size());
    std::vector<Bytes> jpegs(backgrounds.size());
    std::vector<std::function<void()>> jobs;
    // Backgrounds first: they are the largest jobs, so the threads end together.
    for (std::size_t i = 0; i < backgrounds.size(); ++i)
        jobs.push_back([&, i] { jpegs[i] = EncodeJpeg(backgrounds[i].second(), 86); });
    for (std::size_t k = 0; k < packs.size(); ++k) {
        pngs[k].resize(packs[k].pictures.size());
        for (std::size_t i = 0; i < packs[k].pictures.size(); ++i)
            jobs.push_back(
                [&, k, i] { pngs[k][i] = EncodePng(RenderDecoration(packs[k].pictures[i])); });
    }
    RunParallel(jobs);
    for (std::size_t k = 0; k < packs.size(); ++k) {
        Entries entries;
        const std::string& name = packs[k].name;
        for (std::size_t i = 0; i < pngs[k].size(); ++i) {
            char file[64];
            // Example: the third picture of pack P is stored as P/P03.png. The index starts at 1
            // and is padded to two digits.
            std::snprintf(file, sizeof file, "%s%02zu.png", name.c_str(), i + 1);
            entries.emplace_back(name + "/" + file, std::move(pngs[k][i]));
        }
        // Packs are assembled on this thread in pack order after all encoding is done, so the
        // archives do not depend on which thread finished first.
        WriteIfChanged(out / (name + ".zip"), BuildPack(name + "/", entries));
    }
    Entries entries;
    for (std::size_t i = 0; i < jpegs.size(); ++i)
        entries.emplace_back("Backgrounds/" + backgrounds[i].first + ".jpg", std::move(jpegs[i]));
    WriteIfChanged(out / "Backgrounds.zip", BuildPack("Backgrounds/", entries));
}

} // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong usage, 1 when a step throws, 0 otherwise.
    if (argc != 3) {
        std::fprintf(stderr, "usage: assetgen SOURCES OUTDIR | assetgen --packs OUTDIR\n");
        return 2;
    }
    // Set before QGuiApplication is built so drawing works with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (std::string(argv[1]) == "--packs") {
        try {
            // Set before writing so every pack is replaced even when its content is unchanged.
            alwaysWrite = true;
            WritePicturePacks(argv[2]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: %s\n", e.what());
            return 1;
        }
        std::printf("assetgen: %d pack(s) written\n", written);
        return 0;
    }
    const std::string sources = argv[1];
    const fs::path out = argv[2];
    try {
        fs::create_directories(out);
        auto frames = DrawFrames();
        // The frames are drawn once and reused both for the frame pack and for the icons added to
        // the GUI pack.
        WriteIfChanged(out / "QRX_FRAMES.zip", BuildPack("Frames/", FramePack(frames)));
        Entries gui;
        gui.emplace_back("GUI/ColorPicker.png", EncodePng(DrawColorPicker()));
        for (auto& icon : FrameIcons(frames))
            gui.push_back(std::move(icon));
        WriteIfChanged(out / "QRX_GUI.zip", BuildPack("GUI/", gui));
        WriteIfChanged(out / "QRX_PATTERNS.zip", BuildPack("Patterns/", PatternPack(sources)));
        WriteIfChanged(out / "QRX_TEXTURES.zip", BuildPack("textures/", TexturePack()));
        WriteIfChanged(out / "QRX_SYMBOL.zip", BuildPack("Symbol/", SymbolPack(sources)));
        WriteIfChanged(out / "QRX_ADJUSTMENTS.zip", BuildPack("Adjustments/", CurvesPack(sources)));
        WriteIfChanged(out / "QRX_GRAPHICS.txt", GraphicsList(sources));
        // Writes one file per bubble kind; for example, BubblePath("POP1") becomes QRX_POP1.txt.
        for (const char* kind : {"POP1", "POP2", "SPEAKPOP", "STARPOP"})
            WriteIfChanged(out / ("QRX_" + std::string(kind) + ".txt"), Text(BubblePath(kind)));
        WriteIfChanged(out / "QRX_FILTER.bmp", EncodeBmp24(DrawSamplePhoto()));
        WriteIfChanged(out / "QRX_RAINBOW.jpg", EncodeJpeg(DrawRainbow(), 90));
        WriteIfChanged(out / "QRX_SUNSHINE.jpg", EncodeJpeg(DrawSunshine(), 90));
        WriteIfChanged(out / "QRX_LOGO.png", EncodePng(DrawTranslatorLogo(48)));
        WriteIfChanged(out / "QRX_LOGO96.png", EncodePng(DrawTranslatorLogo(96)));
        for (int i = 1; i <= 3; ++i)
            WriteIfChanged(out / ("QRX_MASK" + std::to_string(i) + ".png"),
                           EncodePng(DrawFrameMask(i)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    std::printf("assetgen: %d file(s) written\n", written);
    return 0;
}

// The asset generator: turns the readable sources under assets/sources and the
// drawing code of this folder into the packs and pictures compiled into the program.
//
//   assetgen SOURCES OUTDIR     writes every resource file into OUTDIR; a file whose
//                               content is unchanged is left untouched
#include "Generators.h"
#include "ZipWriter.h"

#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using namespace assetgen;
namespace fs = std::filesystem;

namespace {

int written = 0;

void WriteIfChanged(const fs::path& path, const Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        Bytes old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == bytes) return;
    }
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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!out.empty()) out += "\r\n";
        out += line;
    }
    return Text(out);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: assetgen SOURCES OUTDIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string sources = argv[1];
    const fs::path out = argv[2];
    try {
        fs::create_directories(out);
        auto frames = DrawFrames();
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

// Renders the application icons from their SVG sources into the hicolor sizes:
//
//   pixmora-icons OUTDIR ICON.svg...   writes OUTDIR/<size>x<size>/apps/<name>.png
//
// Small sizes are rendered directly at their size (not scaled down from a large
// picture), so thin details keep the sharpness the vector art gives them.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pixmora-icons OUTDIR ICON.svg...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const fs::path out = argv[1];
    for (int i = 2; i < argc; ++i) {
        const fs::path source = argv[i];
        QSvgRenderer renderer(QString::fromStdString(source.string()));
        if (!renderer.isValid()) {
            std::fprintf(stderr, "pixmora-icons: cannot read %s\n", argv[i]);
            return 1;
        }
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                renderer.render(&painter, QRectF(0, 0, size, size));
            }
            const fs::path dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            fs::create_directories(dir);
            const fs::path file = dir / (source.stem().string() + ".png");
            if (!image.save(QString::fromStdString(file.string()), "PNG")) {
                std::fprintf(stderr, "pixmora-icons: cannot write %s\n", file.c_str());
                return 1;
            }
        }
    }
    return 0;
}

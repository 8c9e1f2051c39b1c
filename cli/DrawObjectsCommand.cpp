// pixmora-cli draw-objects: drawing objects in their text form drawn into a picture, as
// the Draw Object window does on OK.
#include "CliSupport.h"

#include "DrawObjects.h"

#include <QFile>

#include <chrono>
#include <cstdio>

namespace pixmora::cli {

// Help text for the draw-objects command; DrawObjectsCmd below reads the positional words and the
// -o and --strip flags it describes.
extern const char* const kDrawObjectsHelp =
    "usage: pixmora-cli draw-objects PICTURE OBJECTS.txt -o OUTPUT [--time]\n"
    "  OBJECTS.txt  drawing objects in the scene text form, as the Draw Object window\n"
    "               copies them: one Group of lines, beziers, wide beziers, rectangles,\n"
    "               ellipses, stars, arrows, arcs, graphics, diamonds, polygons and points\n"
    "               (at most 1000 objects, no effects), or one such object\n"
    "  -o OUTPUT    the picture with the objects drawn over it (source over: objects over\n"
    "               transparent parts show); keeps the photo's EXIF, XMP and profile\n"
    "  --strip      drop them\n"
    "  --time       print the reading, drawing and writing times to standard error\n"
    "Object coordinates are picture pixels.\n";

// Takes exactly two positional words, the picture and then the objects file. -o carries the output
// path and --strip drops the photo's metadata on writing.
int DrawObjectsCmd(const std::vector<std::string>& words) {
    Args a(words, {"output"}, {"strip"});
    const auto& pos = a.Positional();
    if (pos.size() != 2) UsageError("give PICTURE and OBJECTS.txt");
    const std::string out = a.Text("output");
    if (out.empty()) UsageError("-o OUTPUT is missing");
    // The output type is checked before anything is read, so an unwritable name fails before the
    // slower reading and drawing.
    CheckWritableType(out);

    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    const auto t0 = Clock::now();
    QFile file(QString::fromStdString(pos[1]));
    if (!file.open(QIODevice::ReadOnly)) ProcessingError("cannot read " + pos[1]);
    // The size is checked before readAll, so an oversized objects file is refused without being
    // loaded into memory.
    if (std::uint64_t(file.size()) > kMaxPasteBytes)
        ProcessingError(pos[1] + ": the objects file is larger than 256 MB");
    const QByteArray text = file.readAll();
    std::string why;
    // An empty result means the text could not be used, and the reason PasteObjectsText puts in
    // why is passed on in the error.
    auto objects =
        PasteObjectsText(std::string_view(text.constData(), std::size_t(text.size())), &why);
    if (objects.empty()) ProcessingError(pos[1] + ": " + why);
    TPhotoMetadata metadata;
    TBitmap32 picture = ReadImage(pos[0], &metadata);
    // The read time covers both the objects file and the picture.
    const double readMs = ms(t0);

    const auto t1 = Clock::now();
    // RenderObjects takes plain pointers, while objects keeps ownership and lives past the call.
    std::vector<const TSceneObject*> list;
    for (const auto& o : objects)
        list.push_back(o.get());
    RenderObjects(list, picture);
    const double drawMs = ms(t1);

    const auto t2 = Clock::now();
    // With --strip a null metadata pointer is passed; otherwise the metadata read with the picture
    // is written back.
    WriteImage(out, picture, a.Has("strip") ? nullptr : &metadata);
    if (a.Has("time"))
        std::fprintf(stderr, "read %.1f ms, draw %zu objects %.1f ms, write %.1f ms\n", readMs,
                     list.size(), drawMs, ms(t2));
    return 0;
}

} // namespace pixmora::cli

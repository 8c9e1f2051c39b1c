/*
 * Works out the name a save writes to, saves a picture by writing a hidden temporary file in the
 * target folder and renaming it over the target, and cuts the crop rectangle out of a canvas
 * rendering. The helpers lower-case names, test suffixes and take the extension after the last dot
 * of the last path part. SavePictureReplacing checks all its inputs before any write and removes
 * the temporary on every failure after writing starts.
 */
#include "EditorFiles.h"

#include "PictureCodec.h"
#include "PixelRect.h"
#include "SysUtils.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace pixmora {

// Description and pattern alternate between bars; this order fixes the 1-based filter indexes that
// SavePictureName uses.
const char* const kSavePictureFilter =
    "Portable Network Graphics (*.png)|*.png|JPEG Image File (*.jpg)|*.jpg;*.jpeg|Bitmap Image "
    "File(*.bmp)|*.bmp";

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The dot must come after the last slash, so "dir.v/file" has no extension; the result keeps the
// dot and its case, e.g. "a/b.PNG" gives ".PNG".
std::string Extension(const std::string& name) {
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return name.substr(dot);
}

} // namespace

// Only .png and .jpg are kept as chosen: "pic.jpeg" with filter 2 gives "pic.jpeg.jpg", and "pic"
// with filter 3 gives "pic.bmp". Indexes outside 1..3 are clamped, so 0 acts as PNG and 7 as BMP.
std::string SavePictureName(const std::string& chosen, int filterIndex) {
    const std::string ext = Lower(Extension(chosen));
    if (ext == ".png" || ext == ".jpg") return chosen;
    static const char* const kFilterExt[] = {".png", ".jpg", ".bmp"};
    const int i = std::clamp(filterIndex, 1, 3) - 1;
    if (EndsWith(Lower(chosen), kFilterExt[i])) return chosen;
    return chosen + kFilterExt[i];
}

bool SavePictureReplacing(const TSceneBitmap& bitmap, const std::string& fileName,
                          std::string* error, const TPhotoMetadata* metadata) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const QFileInfo target(QString::fromStdString(fileName));
    if (bitmap.IsEmpty()) return fail("There is no picture to save.");
    if (target.isDir()) return fail("The name is a folder.");
    const std::string ext = Extension(fileName);
    const std::string folder = target.absolutePath().toStdString();
    if (!FolderExists(folder)) return fail("The folder " + folder + " does not exist.");
    // Hidden beside the target and with the target's extension, which picks the encoder.
    const std::string temp = AddPathDelimiter(folder) + "." +
                             target.completeBaseName().toStdString() + "-" +
                             std::to_string(UniqueTickCount()) + ".saving" + ext;
    // For the target "a.png" the temporary is ".a-<ticks>.saving.png" in the same folder, so the
    // rename stays on one file system.
    static const char* const kEncoders[] = {".png", ".jpg",  ".jpeg", ".bmp",
                                            ".tif", ".tiff", ".gif"};
    // The lower-cased extension is compared, so "A.PNG" passes; a name without an extension gives
    // an empty one and fails here.
    if (std::find(std::begin(kEncoders), std::end(kEncoders), Lower(ext)) == std::end(kEncoders))
        return fail("Pictures cannot be saved as \"" + ext + "\" files.");
    // Write permission is checked on the folder, since the rename makes an entry there even when
    // the target exists.
    if (::access(folder.c_str(), W_OK) != 0)
        return fail("You have no permission to write in " + folder + ".");
    // A partly written temporary is removed; the target has not been touched yet.
    if (!SavePictureFile(bitmap, temp, {}, metadata)) {
        std::remove(temp.c_str());
        return fail("The picture could not be written in " + folder + ". The disk may be full.");
    }
    // Keep the permissions of a file that is being replaced.
    struct stat st {};
    // When the target does not exist yet, stat fails and the temporary keeps its own mode;
    // otherwise only the mode bits (07777) are copied, not the file type.
    if (::stat(fileName.c_str(), &st) == 0) ::chmod(temp.c_str(), st.st_mode & 07777);
    if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
        // errno is saved before remove, which may overwrite it.
        const int err = errno;
        std::remove(temp.c_str());
        return fail("The picture could not replace " + fileName + ": " + std::strerror(err));
    }
    return true;
}

TSceneBitmap CutPicture(const TSceneBitmap& rendering, const QRectF& cropRect, QPointF canvasPos,
                        double zoom) {
    // An empty or negative crop size, or a zoom of zero or less, returns the whole rendering
    // unchanged.
    if (!(cropRect.width() > 0 && cropRect.height() > 0) || zoom <= 0) {
        TSceneBitmap copy;
        copy.Assign(rendering);
        return copy;
    }
    // With cropRect (30, 20, 101 × 50), canvasPos (10, 0) and zoom 2: left 10, right 60.5, width
    // nearbyint(50.5) = 50; top 10, bottom 35, height 25.
    const double left = (cropRect.x() - canvasPos.x()) / zoom;
    const double top = (cropRect.y() - canvasPos.y()) / zoom;
    const double right = (cropRect.x() + cropRect.width() - canvasPos.x()) / zoom;
    const double bottom = (cropRect.y() + cropRect.height() - canvasPos.y()) / zoom;
    // nearbyint rounds halves to even in the default rounding mode.
    const int width = int(std::nearbyint(right - left));
    const int height = int(std::nearbyint(bottom - top));
    const int x0 = int(std::nearbyint(left));
    const int y0 = int(std::nearbyint(top));
    // The size is rounded from the span, not from rounded edges, so it does not depend on where
    // the rectangle starts; a negative size is clamped to zero.
    return CutRect(rendering, {x0, y0, x0 + std::max(width, 0), y0 + std::max(height, 0)});
}

} // namespace pixmora

#pragma once
// The art-filter list of the editor: one thumbnail of every look, made once on the
// built-in sample photo and kept in a cache folder; a double-click applies the look to
// the editor's picture with an undo snapshot.
#include "Bitmap32.h"

#include <QListWidget>

#include <string>

namespace pixmora {

class TEditorHost;

// "<temporary folder>/Zentrox Pixmora v2.7/ImgFilter/": the version in the name makes a
// new catalogue start a new cache.
std::string EffectThumbnailFolder();

// Writes "<folder><name>.png" for every catalogue name, in catalogue order, each the
// look applied to the sample (a 24-bit BMP inside, as the list loader reads content,
// not extensions). Returns the number of files written.
int BuildEffectThumbnails(const TBitmap32& sample, const std::string& folder);

class TEffectList : public QListWidget {
    Q_OBJECT
public:
    TEffectList(TEditorHost& editor, QWidget* parent = nullptr);

    // Creates the cache folder, builds the thumbnails when it holds no picture, and
    // lists them in folder order (ascending upper-cased file names).
    void FillEffectList(const std::string& folder = EffectThumbnailFolder());
    // Applies the look of the selected item; nothing without a selection.
    void ApplyEffectToPhoto();

private:
    TEditorHost& editor_;
};

} // namespace pixmora

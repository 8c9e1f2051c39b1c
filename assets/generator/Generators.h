#pragma once
#include "Common.h"

#include <string>
#include <vector>

namespace assetgen {

using Entries = std::vector<std::pair<std::string, Bytes>>;

// Frames: a square corner piece and an edge piece of the same height per frame.
struct FramePieces {
    TBitmap32 corner;
    TBitmap32 edge;
};
std::vector<FramePieces> DrawFrames();
// Assembles corner and edge pieces around a white interior, the way the pattern
// collage builds its canvas: corners turned clockwise, edges repeated.
TBitmap32 AssembleFrame(const FramePieces& pieces, int columns, int rows);
Entries FramePack(const std::vector<FramePieces>& frames);
Entries FrameIcons(const std::vector<FramePieces>& frames);

// Patterns described in `patterns.txt`, as .ppdf files.
Entries PatternPack(const std::string& sourceDir);

// Seamless background textures as JPEG files.
Entries TexturePack();

// Symbol outlines (one path per line) and the speech bubbles.
Entries SymbolPack(const std::string& sourceDir);
std::string BubblePath(const std::string& kind);

// Single pictures.
TBitmap32 DrawSamplePhoto();
TBitmap32 DrawRainbow();
TBitmap32 DrawSunshine();
TBitmap32 DrawFrameMask(int which);
TBitmap32 DrawColorPicker();
// The translator window's logo, drawn at size × size pixels (48 and 96 are shipped).
TBitmap32 DrawTranslatorLogo(int size);

// Curves presets from their point tables.
Entries CurvesPack(const std::string& sourceDir);

// The download list of the picture packs.
Bytes GraphicsList(const std::string& sourceDir);

} // namespace assetgen

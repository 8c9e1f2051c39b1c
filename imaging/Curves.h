#pragma once
#include "AdjustParams.h"
#include "Bitmap32.h"
#include "Histogram.h"
#include "Lut.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace pixmora {

// A control point of a smooth curve; x < 0 marks an empty slot.
struct TCurvePoint {
    std::int32_t x = -1;
    std::int32_t y = -1;
    bool Empty() const { return x < 0; }
    bool operator==(const TCurvePoint&) const = default;
};

// Transfer curves per channel (0 value, 1–3 red, green, blue, 4 alpha). A smooth
// channel computes its table from up to 17 control points joined by a Catmull-Rom
// spline; a free channel's table is drawn directly.
struct TgmCurves {
    static constexpr int kChannels = 5;
    static constexpr int kSlots = 17;
    enum : std::int32_t { ctSmooth = 0, ctFree = 1 };

    std::array<std::int32_t, kChannels> CurveType{};
    std::array<std::array<TCurvePoint, kSlots>, kChannels> Points{};
    std::array<std::array<std::uint8_t, 256>, kChannels> Curve{};

    TgmCurves() { Init(); }

    // Resets every channel and makes them all smooth.
    void Init();
    // Identity table, end points (0, 0) and (255, 255) only; the type is kept.
    void ChannelReset(int channel);
    // Rebuilds a smooth channel's table from its points; a free channel is left alone.
    void CalculateCurve(int channel);
    // Maps v (0..1) through table channel `channel` of an nChannels table: the
    // channel's own curve, then (with three or more channels) the value curve.
    double LutFunc(int nChannels, int channel, double value) const;

private:
    void PlotCurve(int channel, const TCurvePoint& p1, const TCurvePoint& p2, const TCurvePoint& p3,
                   const TCurvePoint& p4);
};

// The curves adjustment on a private copy of its source, with the histogram and colour
// bar the dialog draws, the drag state of the dialog's graph, and the curves file.
//
// Curves file (.gcv), all integers 32-bit little-endian:
//   0     256  identifier: length byte 20, "VedadivaRuvav Curves", padding
//   256   4    version (files with version 2 or more are refused)
//   260   256n lookup tables of the reading tool's current Lut (n = 3 when built)
//   +0    20   CurveType[0..4]
//   +20   680  Points[channel 0..4][slot 0..16], x then y
//   +700  1280 Curve[channel 0..4][256]
//   +1980 4    active channel, 4 histogram scale, 4 the tool's curve type
// With n = 3 a file is 3020 bytes. Loading stores the tables as read; it never
// recomputes them from the points.
class TgmCurvesTool {
public:
    static constexpr TAdjustParam kChannel{"channel", 0, 4, 0};
    static constexpr TAdjustParam kCurveType{"curve-type", 0, 1, 0};
    static constexpr TAdjustParam kHistogramScale{"histogram-scale", 0, 1, 0};
    static constexpr TAdjustParam kParams[] = {kChannel, kCurveType, kHistogramScale};

    static constexpr std::size_t kFileSize = 3020; // with a three-channel table block
    static constexpr std::int32_t kFileVersion = 1;

    explicit TgmCurvesTool(const TBitmap32& source);

    int Channel() const { return channel_; }
    // Channels outside 0..4 are not stored.
    void SetChannel(int channel);
    int CurveType() const { return curveType_; }
    // Switches the tool's type and, if needed, the active channel's; switching a
    // channel to smooth picks nine points from its current table.
    void SetCurveType(int type);
    int HistogramScale() const { return histogramScale_; }
    void SetHistogramScale(int scale);

    void ResetChannel();
    void ResetAllChannels();

    // Tables for n channels: clamp(rnd(LutFunc(n, c, j / 255) × 255 + 0.5), 0, 255).
    void BuildLut(int nChannels);
    // BuildLut(3), then the tables applied to the source copy into `dest`.
    void Execute(TBitmap32& dest, TChannelSet channels);

    // Read a curves file. A missing file gives false and leaves ErrorMessage as it was;
    // a wrong identifier or a version of 2 or more give false with ErrorMessage set
    // (the stream forms also log it). A short file leaves the fields it does not
    // reach unchanged. The table block is as long as the current Lut, so callers
    // build a three-channel table before reading.
    bool LoadFromFile(const std::string& path);
    bool LoadFromStream(std::istream& stream);
    bool LoadFromMemory(std::span<const std::uint8_t> data);
    const std::string& ErrorMessage() const { return errorMessage_; }

    // ---- Writing presets -------------------------------------------------------
    // The asset generator builds curves presets from text tables of points:
    //
    //   TgmCurvesTool tool(TBitmap32(1, 1));        // the source is irrelevant here
    //   tool.SetSmoothPoints(hcValue, {{0, 0}, {128, 150}, {255, 255}});
    //   tool.SetSmoothPoints(hcRed, {{0, 10}, {255, 240}});
    //   tool.SetFreeCurve(hcBlue, table256);          // optional drawn channel
    //   std::vector<std::uint8_t> bytes = tool.SaveToBytes();   // or SaveToFile
    //
    // SetSmoothPoints makes the channel smooth, replaces all its points (at most 17,
    // sorted by x; coordinates are limited to 0..255) and recalculates its table.
    // Points go to slot (x + 8) div 16 as the dialog places them, or to consecutive
    // slots when two would share one. Returns false (changing nothing) for a bad
    // channel, no points or more than 17.
    bool SetSmoothPoints(int channel, std::span<const TCurvePoint> points);
    bool SetSmoothPoints(int channel, std::initializer_list<TCurvePoint> points) {
        return SetSmoothPoints(channel,
                               std::span<const TCurvePoint>(points.begin(), points.size()));
    }
    // Makes the channel free with the given table. False for a bad channel.
    bool SetFreeCurve(int channel, std::span<const std::uint8_t, 256> table);
    // The 3020-byte file of the current state: the table block holds the three-channel
    // tables the curves give (as a shipped file does), then types, points, tables,
    // active channel, histogram scale and the tool's curve type. Loading it into a fresh
    // tool restores the same curves whenever the tool's curve type is smooth or equal
    // to the active channel's.
    std::vector<std::uint8_t> SaveToBytes() const;
    bool SaveToFile(const std::string& path) const;

    // ---- State the dialog uses --------------------------------------------------
    TgmCurves& Curves() { return curves_; }
    const TgmCurves& Curves() const { return curves_; }
    const TgmGimpLut& Lut() const { return lut_; }
    const TBitmap32& Source() const { return source_; }
    // Computed from the source copy on first use.
    TgmGimpHistogram& Histogram();
    TgmGimpColorBar& ColorBar() { return colorBar_; }

    // The graph's mouse, in curve coordinates: x is the input level 0..255, y the
    // screen row 0..255 (the curve value is 255 − y).
    void MouseDown(int x, int y);
    void MouseMove(int x, int y); // with the button held
    void MouseUp();
    // Whether the slot under x is empty (the dialog then shows the move cursor).
    bool SlotUnderIsEmpty(int x) const;
    int GrabPoint() const { return grabPoint_; }

    // Draws the graph into `graph` (histogram view, grid, curve, points), the output
    // ramp into `xRange` and the channel's plain ramp into `yRange`.
    void DrawGraph(TBitmap32& graph);
    void DrawXRange(TBitmap32& bar);
    void DrawYRange(TBitmap32& bar);

private:
    void MakeLut(int nChannels, TgmGimpLut& lut) const;
    bool Read(std::span<const std::uint8_t> data, const std::string& fileName, bool fromFile);
    int ClosestSlot(int x) const;

    TBitmap32 source_;
    TgmGimpLut lut_;
    int channel_ = 0;
    int curveType_ = TgmCurves::ctSmooth;
    int histogramScale_ = 0;
    TgmCurves curves_;
    TgmGimpHistogram histogram_;
    bool histogramReady_ = false;
    int viewChannel_ = 0;
    TgmGimpColorBar colorBar_;
    int grabPoint_ = -1;
    int leftmost_ = -1, rightmost_ = 256, lastY_ = 0;
    bool buttonHeld_ = false;
    std::string errorMessage_;
};

} // namespace pixmora

#pragma once
// Grids of small cells in an image view from which the user picks one: pictures
// (TImageGrid: frame icons, textures) or preset colours (TColorGrid).
//
// Geometry is in logical pixels; the view's bitmap holds device pixels (shown at
// 1 / ratio), so pictures stay sharp on a 200 % screen.

#include "ViewHost.h"

#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pixmora {

class TCustomPickGrid {
public:
    virtual ~TCustomPickGrid();
    TCustomPickGrid(const TCustomPickGrid&) = delete;
    TCustomPickGrid& operator=(const TCustomPickGrid&) = delete;

    int Count() const { return ItemCount(); }
    int CellSize() const { return cell_; }
    int Gap() const { return gap_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int SelectedIndex() const { return selected_; }
    int HoverIndex() const { return hover_; }
    // The cell's rectangle in view coordinates (follows alignment and scrolling).
    QRect CellRect(int index) const;
    // The cell under a view point, −1 for none.
    int CellAt(QPoint viewPoint) const;

    // Lays out and draws again.
    void Refresh();
    // An index outside the items clears the selection and reports −1; another valid
    // index selects it and reports it; then the grid is drawn again.
    void SelectItem(int index);

    // (grid, index): −1 means that nothing is selected.
    std::function<void(TCustomPickGrid* grid, int index)> OnSelect;

    static constexpr TColor32 kFrameColor = 0xFF7F7F7F;
    static constexpr TColor32 kHoverColor = 0xFF0000FF;
    static constexpr TColor32 kSelectionColor = 0xFFFFA500;

protected:
    TCustomPickGrid(TImage32* view, const char* className, int cell, int gap);
    virtual int ItemCount() const = 0;
    // Draws item `index` into the view's bitmap at the cell whose top-left is `x`, `y`
    // (device pixels, cell device pixels wide).
    virtual void DrawCell(TBitmap32& target, int index, int x, int y, int cell, double ratio) = 0;
    // The tooltip of an item (empty for none).
    virtual std::string ItemHint(int) const { return {}; }
    TImage32* View() const { return host_.View(); }

private:
    void PaintOverlay(QPainter& p);
    void MouseDown(const TViewMouseEvent& e);
    void MouseMove(const TViewMouseEvent& e);

    TViewHost host_;
    int cell_, gap_;
    int columns_ = 0, rows_ = 0;
    int hover_ = -1, selected_ = -1;
};

// One picture of an image grid: read from its file by extension; a file that cannot
// be read leaves it without picture (an empty cell).
struct TSubImage {
    explicit TSubImage(const std::string& fileName);
    std::string fileName;
    std::optional<TBitmap32> picture; // blending, linear resampling
    // The cell picture at the last ratio drawn, kept to draw again quickly.
    TBitmap32 cellPicture;
    double cellRatio = 0;
};

class TImageGrid : public TCustomPickGrid {
public:
    // Raises ECollageError for a null view; raises the view's minimum size to 200 × 200.
    explicit TImageGrid(TImage32* view);
    // Appends the picture when the file exists and its type is one of ".bmp", ".jpg",
    // ".jpeg", ".png" (any letter case).
    void AddFile(const std::string& fileName);
    const TSubImage& Item(int index) const { return *items_.at(std::size_t(index)); }
    // The picture's size in its cell: the longer side cell − 2, the other rounded
    // half to even.
    static QSize CellPictureSize(int width, int height, int cell = 40);

protected:
    int ItemCount() const override { return int(items_.size()); }
    void DrawCell(TBitmap32& target, int index, int x, int y, int cell, double ratio) override;

private:
    std::vector<std::unique_ptr<TSubImage>> items_;
};

struct TColorItem {
    TColor32 color;
    std::string name;
};

class TColorGrid : public TCustomPickGrid {
public:
    // Raises ECollageError for a null view; fills itself with the 40 preset colours.
    explicit TColorGrid(TImage32* view);
    int AddColor(TColor32 color, const std::string& name = {});
    const TColorItem& Item(int index) const { return items_.at(std::size_t(index)); }
    // The colour of the selected item, 0 when none.
    TColor32 SelectedColor() const;
    static const std::vector<TColorItem>& PresetColors();

protected:
    int ItemCount() const override { return int(items_.size()); }
    void DrawCell(TBitmap32& target, int index, int x, int y, int cell, double ratio) override;
    std::string ItemHint(int index) const override { return Item(index).name; }

private:
    std::vector<TColorItem> items_;
};

} // namespace pixmora

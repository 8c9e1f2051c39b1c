#pragma once
// The small settings forms of the collage window's pages. Each is a
// popup: it closes when it loses activation or with its "Close" button, and is kept
// by the window for its whole life.
#include "Bitmap32.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace pixmora {

class TColorGrid;
class TFreeImagePuzzleTool;
class TImage32;
class TImageGrid;
class TImageJointTool;
class TImageSelector;
class TPatternPuzzleDesigner;
class TPatternPuzzleTool;

// Shows `form` with its top-right corner at the anchor's bottom-right corner, moved
// as little as needed to stay on the anchor's screen.
void PlacePopup(QWidget* form, QWidget* anchor, int widthForPlacing = -1);

class TSettingsPopup : public QFrame {
    Q_OBJECT
public:
    TSettingsPopup(QWidget* owner, int width, const char* name);
    QPushButton* btnClose = nullptr;

protected:
    QVBoxLayout* Body() const { return body_; }
    // Called before every show: the controls take the tool's values.
    virtual void Fill() {}
    void showEvent(QShowEvent* e) override;

private:
    QVBoxLayout* body_;
};

// The colour-spectrum picture of the colour forms: a click picks the pixel under the
// pointer, moving over it shows the hovered colour in the panel beside it.
class TSpectrumPicture : public QWidget {
    Q_OBJECT
public:
    explicit TSpectrumPicture(QWidget* parent);
    // The picture from the data folder, unpacked from the program's GUI pack if missing.
    static TBitmap32 LoadSpectrum();
    TImage32* Picture() const { return picture_; }
    QFrame* Panel() const { return panel_; }
    std::function<void(TColor32)> OnPick;

private:
    TImage32* picture_;
    QFrame* panel_;
};

// A gauge with its label: the label follows while the handle moves; the value is
// applied on release and after keyboard or wheel steps.
struct TGauge {
    QSlider* slider = nullptr;
    QLabel* label = nullptr;
};

class TfrmFreePuzzleCanvasSettings : public TSettingsPopup {
    Q_OBJECT
public:
    TfrmFreePuzzleCanvasSettings(QWidget* owner, TFreeImagePuzzleTool& tool);
    // Selects a suggested size and applies it (index into the list).
    void SelectSuggested(int index);
    QRadioButton* rdbtnSuggested = nullptr;
    QRadioButton* rdbtnCustom = nullptr;
    QComboBox* cmbbxSuggestedSize = nullptr;
    QLineEdit* edtWidth = nullptr;
    QLineEdit* edtHeight = nullptr;
    QCheckBox* chckbxShadow = nullptr;
    QCheckBox* chckbxBorder = nullptr;

protected:
    void Fill() override;

private:
    void ApplyCustom();
    void ShowToolSize();
    TFreeImagePuzzleTool& tool_;
    QStackedWidget* pages_ = nullptr;
};

class TfrmFreePuzzleBackSettings : public TSettingsPopup {
    Q_OBJECT
public:
    TfrmFreePuzzleBackSettings(QWidget* owner, TFreeImagePuzzleTool& tool,
                               TImageSelector& backgrounds);
    ~TfrmFreePuzzleBackSettings() override;
    TColorGrid& Grid() const { return *grid_; }
    QPushButton* pnlSelectImage = nullptr;
    TSpectrumPicture* spectrum = nullptr;

private:
    void SelectImage();
    TFreeImagePuzzleTool& tool_;
    TImageSelector& backgrounds_;
    std::unique_ptr<TColorGrid> grid_;
};

class TfrmFreePuzzleImageSettings : public TSettingsPopup {
    Q_OBJECT
public:
    TfrmFreePuzzleImageSettings(QWidget* owner, TFreeImagePuzzleTool& tool);
    ~TfrmFreePuzzleImageSettings() override;
    TGauge borderWidth, opacity, rotate;
    QToolButton* spdbtnBorderNone = nullptr;
    QToolButton* spdbtnStandardBorder = nullptr;
    QToolButton* spdbtnFixedRatioBorder = nullptr;
    QRadioButton* rdbtnImage = nullptr;
    QRadioButton* rdbtnBorder = nullptr;
    TColorGrid& Grid() const { return *grid_; }
    TSpectrumPicture* spectrum = nullptr;

protected:
    void Fill() override;

private:
    void SetStyle(int style);
    void Labels();
    TFreeImagePuzzleTool& tool_;
    std::unique_ptr<TColorGrid> grid_;
};

class TfrmImageJointBorderSettings : public TSettingsPopup {
    Q_OBJECT
public:
    TfrmImageJointBorderSettings(QWidget* owner, TImageJointTool& tool);
    ~TfrmImageJointBorderSettings() override;
    TGauge borderWidth;
    TColorGrid& Grid() const { return *grid_; }
    TSpectrumPicture* spectrum = nullptr;

protected:
    void Fill() override;

private:
    TImageJointTool& tool_;
    std::unique_ptr<TColorGrid> grid_;
};

class TfrmImageJointCanvasSettings : public TSettingsPopup {
    Q_OBJECT
public:
    TfrmImageJointCanvasSettings(QWidget* owner, TImageJointTool& tool);
    // The edits show the tool's canvas size (the window calls it on every change).
    void ShowCanvasSize();
    QRadioButton* rdbtnHorizontal = nullptr;
    QRadioButton* rdbtnVertical = nullptr;
    QLineEdit* edtCanvasWidth = nullptr;
    QLineEdit* edtCanvasHeight = nullptr;

protected:
    void Fill() override;

private:
    TImageJointTool& tool_;
};

class TfrmPatternPuzzleCanvasSettings : public TSettingsPopup {
    Q_OBJECT
public:
    TfrmPatternPuzzleCanvasSettings(QWidget* owner, TPatternPuzzleTool& tool);
    // The edits show the canvas size the tool actually has.
    void ShowCanvasSize();
    QLineEdit* edtCanvasWidth = nullptr;
    QLineEdit* edtCanvasHeight = nullptr;
    QCheckBox* chckbxRoundedCorner = nullptr;
    QCheckBox* chckbxShadow = nullptr;

protected:
    void Fill() override;

private:
    TPatternPuzzleTool& tool_;
};

class TfrmPatternPuzzleBackSettings : public TSettingsPopup {
    Q_OBJECT
public:
    TfrmPatternPuzzleBackSettings(QWidget* owner, TPatternPuzzleTool& tool);
    ~TfrmPatternPuzzleBackSettings() override;
    // The .jpg textures of the data folder's "textures", unpacked from the program's
    // texture pack when it holds none.
    static std::vector<std::string> TextureFiles();
    TImageGrid& Textures() const { return *textures_; }
    TColorGrid& Grid() const { return *grid_; }
    QRadioButton* rdbtnTexture = nullptr;
    QRadioButton* rdbtnColor = nullptr;
    QStackedWidget* notebook = nullptr;
    TSpectrumPicture* spectrum = nullptr;

private:
    void UseTexture(int index);
    TPatternPuzzleTool& tool_;
    std::unique_ptr<TImageGrid> textures_;
    std::unique_ptr<TColorGrid> grid_;
};

class TfrmPuzzleDesignerColorPicker : public TSettingsPopup {
    Q_OBJECT
public:
    TfrmPuzzleDesignerColorPicker(QWidget* owner, TPatternPuzzleDesigner& designer);
    ~TfrmPuzzleDesignerColorPicker() override;
    TColorGrid& Grid() const { return *grid_; }
    TSpectrumPicture* spectrum = nullptr;
    // After the designer took a colour (the window shows it).
    std::function<void()> OnColorChange;

private:
    void Pick(TColor32 c);
    TPatternPuzzleDesigner& designer_;
    std::unique_ptr<TColorGrid> grid_;
};

// A numeric edit that acts on Enter or on leaving; `apply` gets the number, or
// nothing when the text is not one (the caller then shows the tool's value again).
void OnNumberEntered(QLineEdit* edit, std::function<void(std::optional<int>)> apply);

} // namespace pixmora

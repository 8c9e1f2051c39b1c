#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pixmora {

class TTextObject;
class TColorButton;

// Modal "Change Text" dialog: every change goes straight into the text object, so the
// editor shows it at once; the editor puts the old text, font and fill back unless
// the dialog ends with OK.
class TfrmChangeText : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinFontSize = 9;
    static constexpr int kMaxFontSize = 72;

    explicit TfrmChangeText(QWidget* parent = nullptr);

    // Fills the controls from `text` (nullptr: none) without writing back.
    void SetTextObject(TTextObject* text);
    TTextObject* TextObject() const { return text_; }

    // Fills cmbFonts with the installed families (not those starting with "@") the
    // first time; later calls do nothing.
    void FillFonts();
    bool FontsFilled() const { return fontsFilled_; }

    // Font style item (0 regular .. 5 strikeout) and the object's style bits.
    static int StyleIndex(unsigned fontStyle);
    static unsigned StyleBits(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FontChosen(int index);
    void SizeEntered();
    void SelectFontInList();

    TTextObject* text_ = nullptr;
    bool filling_ = false;
    bool fontsFilled_ = false;
    QPlainTextEdit* txtFontInfo_ = nullptr;
    QLineEdit* edtFontName_ = nullptr;
    QComboBox* cmbFonts_ = nullptr;
    QComboBox* cmbFontSize_ = nullptr;
    QComboBox* cmbFontStyle_ = nullptr;
    TColorButton* cmbFontColor_ = nullptr;
};

} // namespace pixmora

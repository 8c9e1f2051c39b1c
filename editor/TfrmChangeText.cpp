/*
 * Builds the modal text dialog and keeps its controls and one text object in step. SetTextObject
 * copies the object's text, font family, size, style and fill colour into the controls while
 * filling_ is set. After that, each control's handler writes its own value straight back into the
 * object, unless filling_ is set or no object is attached. The font list stays empty until
 * cmbFonts first gets focus or a mouse press; the event filter then calls FillFonts, and
 * edtFontName holds the family name until then. A typed size is clamped to
 * kMinFontSize..kMaxFontSize before it reaches the object.
 */
#include "TfrmChangeText.h"

#include "Language.h"
#include "QtText.h"
#include "SceneShapes.h"
#include "StyleWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pixmora {

TfrmChangeText::TfrmChangeText(QWidget* parent) : QDialog(parent) {
    setObjectName("frmChangeText");
    setWindowTitle("Change Text");
    setModal(true);

    txtFontInfo_ = new QPlainTextEdit(this);
    txtFontInfo_->setObjectName("txtFontInfo");
    txtFontInfo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtFontInfo_->setPlaceholderText(Q(lang::STR_NEW_TEXT_HINT));
    txtFontInfo_->setMinimumSize(440, 130);

    edtFontName_ = new QLineEdit(this);
    edtFontName_->setObjectName("edtFontName");
    cmbFonts_ = new QComboBox(this);
    cmbFonts_->setObjectName("cmbFonts");
    cmbFonts_->setMinimumWidth(200);
    cmbFonts_->setMaxVisibleItems(16);
    // A mouse press also triggers the list, not only focus; both paths end in FillFonts, which
    // returns at once after its first run.
    cmbFonts_->installEventFilter(this); // filled when it first takes the focus

    cmbFontSize_ = new QComboBox(this);
    cmbFontSize_->setObjectName("cmbFontSize");
    cmbFontSize_->setEditable(true);
    cmbFontSize_->setInsertPolicy(QComboBox::NoInsert);
    // Preset sizes for the drop-down; all of them lie inside 9..72, so SizeEntered passes them
    // through unchanged.
    for (int s : {9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 36, 40, 48, 56, 64, 72})
        cmbFontSize_->addItem(QString::number(s));
    // The validator accepts 1..999 as typed text; SizeEntered pulls values outside 9..72 back into
    // range, so 100 becomes 72 and 3 becomes 9.
    cmbFontSize_->setValidator(new QIntValidator(1, 999, cmbFontSize_));
    cmbFontSize_->setMinimumWidth(80);

    cmbFontStyle_ = new QComboBox(this);
    cmbFontStyle_->setObjectName("cmbFontStyle");
    // The item order must match StyleIndex and StyleBits: 0 regular, 1 bold, 2 italic, 3 bold
    // italic, 4 underline, 5 strikeout.
    cmbFontStyle_->addItems({Q(lang::STR_FONT_REGULAR), Q(lang::STR_FONT_BOLD),
                             Q(lang::STR_FONT_ITALIC), Q(lang::STR_FONT_BOLDITALIC),
                             Q(lang::STR_FONT_UNDERLINE), Q(lang::STR_FONT_STRICKEOUT)});

    cmbFontColor_ = new TColorButton(this);
    cmbFontColor_->setObjectName("cmbFontColor");
    cmbFontColor_->SetDialogTitle(Q(lang::STR_FONT_COLOR));

    auto* btnFontOk = new QPushButton(Q(lang::BTN_OK), this);
    btnFontOk->setObjectName("btnFontOk");
    btnFontOk->setDefault(true);
    auto* btnFontCancel = new QPushButton(Q(lang::BTN_CANCEL), this);
    btnFontCancel->setObjectName("btnFontCancel");
    btnFontCancel->setAutoDefault(false);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(edtFontName_, 1);
    nameRow->addWidget(cmbFonts_, 1);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->addRow(Q(lang::STR_FONT_NAME), nameRow);
    auto* sizeStyle = new QHBoxLayout;
    sizeStyle->addWidget(cmbFontSize_);
    sizeStyle->addSpacing(16);
    sizeStyle->addWidget(new QLabel(Q(lang::STR_FONT_STYLE), this));
    sizeStyle->addWidget(cmbFontStyle_, 1);
    form->addRow(Q(lang::STR_FONT_SIZE), sizeStyle);
    form->addRow(Q(lang::STR_FONT_COLOR), cmbFontColor_);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnFontOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnFontCancel, QDialogButtonBox::RejectRole);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(16, 16, 16, 12);
    main->setSpacing(12);
    main->addWidget(txtFontInfo_, 1);
    main->addLayout(form);
    main->addWidget(buttons);

    connect(btnFontOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnFontCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Each edit writes the whole plain text back as a std::string. The guard stops the
    // setPlainText call in SetTextObject from echoing the object's own text back into it.
    connect(txtFontInfo_, &QPlainTextEdit::textChanged, this, [this] {
        if (filling_ || !text_) return;
        text_->SetText(txtFontInfo_->toPlainText().toStdString());
    });
    connect(cmbFonts_, &QComboBox::activated, this, &TfrmChangeText::FontChosen);
    // Picking a preset and finishing a typed entry both go through SizeEntered, which reads
    // currentText rather than the item index.
    connect(cmbFontSize_, &QComboBox::activated, this, [this](int) { SizeEntered(); });
    connect(cmbFontSize_->lineEdit(), &QLineEdit::editingFinished, this,
            &TfrmChangeText::SizeEntered);
    // currentIndexChanged also fires for changes made in code, so the filling_ guard keeps
    // SetTextObject from writing the style back; index -1 (no selection) is ignored.
    connect(cmbFontStyle_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_ || !text_ || index < 0) return;
        text_->SetFontStyle(StyleBits(index));
    });
    connect(cmbFontColor_, &TColorButton::colorChosen, this, [this](TColor32 c) {
        if (filling_ || !text_) return;
        text_->SetFillColor(c);
    });
}

// Picks one list item by priority: bold and italic outrank underline and strikeout. Bold plus
// underline gives 1, underline plus strikeout gives 4, and the extra bits are not shown.
int TfrmChangeText::StyleIndex(unsigned s) {
    const bool bold = s & fsBold, italic = s & fsItalic;
    if (bold && italic) return 3;
    if (bold) return 1;
    if (italic) return 2;
    if (s & fsUnderline) return 4;
    if (s & fsStrikeOut) return 5;
    return 0;
}

// Inverse of StyleIndex for a single item; an index outside 0..5 yields fsNone. A round trip can
// lose bits: StyleBits(StyleIndex(fsBold | fsUnderline)) is fsBold.
unsigned TfrmChangeText::StyleBits(int index) {
    static const unsigned bits[] = {fsNone,      fsBold,     fsItalic, fsBold | fsItalic,
                                    fsUnderline, fsStrikeOut};
    return index >= 0 && index < 6 ? bits[index] : fsNone;
}

// The pointer is stored before the null check, so passing null detaches the dialog; the controls
// keep their last values, but every handler then returns early.
void TfrmChangeText::SetTextObject(TTextObject* text) {
    text_ = text;
    if (!text) return;
    filling_ = true;
    // The size is rounded for display, so 11.6 shows as 12; filling_ keeps this from being written
    // back.
    cmbFontSize_->setEditText(QString::number(std::lround(text->FontSize())));
    edtFontName_->setText(Q(text->FontFamily()));
    cmbFonts_->setPlaceholderText(Q(text->FontFamily())); // shown while it is not in the list
    // Selects the family if the list is already filled. Before FillFonts the list is empty,
    // findText returns -1 and the placeholder shows instead.
    SelectFontInList();
    txtFontInfo_->setPlainText(Q(text->Text()));
    cmbFontStyle_->setCurrentIndex(StyleIndex(text->FontStyle()));
    cmbFontColor_->SetColor(text->Fill().color);
    filling_ = false;
}

void TfrmChangeText::SelectFontInList() {
    // MatchFixedString compares case-insensitively, so a stored name that differs only in case
    // still selects its item.
    const int i = cmbFonts_->findText(edtFontName_->text(), Qt::MatchFixedString);
    if (i >= 0) cmbFonts_->setCurrentIndex(i);
}

void TfrmChangeText::FillFonts() {
    if (fontsFilled_) return;
    fontsFilled_ = true;
    cmbFonts_->setEnabled(false); // while the list is being made
    QStringList names;
    // Families whose name begins with '@' are left out of the list.
    for (const QString& family : QFontDatabase::families())
        if (!family.startsWith('@')) names << family;
    // filling_ is saved and restored rather than cleared, so a call made while filling leaves the
    // flag set for the caller. While it is set, FontChosen ignores anything raised as the items go
    // in.
    const bool wasFilling = filling_;
    filling_ = true;
    cmbFonts_->addItems(names);
    // Clearing the index leaves no item selected when the current family is not installed, so the
    // placeholder stays visible instead of the first added family.
    cmbFonts_->setCurrentIndex(-1);
    SelectFontInList();
    filling_ = wasFilling;
    cmbFonts_->setEnabled(true);
}

// Only cmbFonts' focus and mouse-press events trigger the fill; the event is handed on to the base
// filter, so the box still opens and takes focus as usual.
bool TfrmChangeText::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmbFonts_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        FillFonts();
    return QDialog::eventFilter(watched, event);
}

void TfrmChangeText::FontChosen(int index) {
    // Index -1 means no item, which happens after the list is reset.
    if (filling_ || index < 0) return;
    const QString family = cmbFonts_->itemText(index);
    edtFontName_->setText(family);
    if (text_) text_->SetFontFamily(family.toStdString());
}

// Reads the typed text, clamps it to 9..72 and rewrites the field if it differed, so " 100 "
// becomes "72". Text that is not a number falls back to the object's rounded size, or to 11 with
// no object.
void TfrmChangeText::SizeEntered() {
    if (filling_) return;
    bool ok = false;
    const int typed = cmbFontSize_->currentText().trimmed().toInt(&ok);
    const int size = ok ? std::clamp(typed, kMinFontSize, kMaxFontSize)
                        : (text_ ? int(std::lround(text_->FontSize())) : 11);
    if (cmbFontSize_->currentText() != QString::number(size))
        cmbFontSize_->setEditText(QString::number(size));
    // The double size is compared with the int, so retyping 12 over 12.0 skips SetFontSize, while
    // 12 over 12.4 calls it.
    if (text_ && text_->FontSize() != size) text_->SetFontSize(size);
}

} // namespace pixmora

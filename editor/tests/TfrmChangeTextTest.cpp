/*
 * Tests the text dialog. The style combo indices map to and from font-style bits. Binding a text
 * object fills the controls without writing, and each control then writes straight into the
 * object, with sizes clamped and the font list filled on demand. Through the editor, Cancel puts a
 * restored copy back at the same place, while OK keeps the edits and refreshes the property row.
 */
#include "TfrmChangeText.h"
#include "DialogTestSupport.h"
#include "EditorTestSupport.h"
#include "Language.h"
#include "ObjectStyleRows.h"
#include "SceneShapes.h"
#include "StyleWidgets.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

using namespace pixmora;
using namespace pixmora::test;

namespace {

// Reports a missing child by name as a non-fatal failure and returns the pointer, null included.
template <class T> T* Find(QWidget& w, const char* name) {
    auto* c = w.findChild<T*>(name);
    EXPECT_TRUE(c) << name;
    return c;
}

} // namespace

TEST(ChangeText, StyleItemsMapToFontStyleBits) {
    // The style combo items run none, bold, italic, bold plus italic, underline, strike-out. The
    // loop checks both directions, so StyleIndex inverts StyleBits for all six items.
    const unsigned bits[] = {fsNone, fsBold, fsItalic, fsBold | fsItalic, fsUnderline, fsStrikeOut};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(TfrmChangeText::StyleBits(i), bits[i]) << i;
        EXPECT_EQ(TfrmChangeText::StyleIndex(bits[i]), i) << i;
    }
}

// The controls show the object; each change goes into it at once; nothing is written
// while the controls are filled.
TEST(ChangeText, ControlsFollowAndChangeTheObject) {
    TTextObject text;
    text.SetText("Hello\nworld");
    // A family that is not installed shows that the name box takes the object's family as text
    // even when the list lacks it.
    text.SetFontFamily("NoSuchFamily");
    text.SetFontSize(20);
    text.SetFontStyle(fsBold | fsItalic);
    text.SetFillColor(0xFF00FF00);
    const std::string before = text.ToText();

    TfrmChangeText dlg;
    EXPECT_EQ(dlg.windowTitle(), "Change Text");
    dlg.SetTextObject(&text);
    // Equal serialised text proves that SetTextObject wrote nothing into the object.
    EXPECT_EQ(text.ToText(), before);
    auto* info = Find<QPlainTextEdit>(dlg, "txtFontInfo");
    EXPECT_EQ(info->toPlainText(), "Hello\nworld");
    EXPECT_EQ(info->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(info->placeholderText().toStdString(), lang::STR_NEW_TEXT_HINT);
    EXPECT_EQ(Find<QLineEdit>(dlg, "edtFontName")->text(), "NoSuchFamily");
    auto* size = Find<QComboBox>(dlg, "cmbFontSize");
    EXPECT_EQ(size->currentText(), "20");
    auto* style = Find<QComboBox>(dlg, "cmbFontStyle");
    // Bold plus italic is item 3 in the table above.
    EXPECT_EQ(style->currentIndex(), 3);
    EXPECT_EQ(style->itemText(5).toStdString(), lang::STR_FONT_STRICKEOUT);
    EXPECT_EQ(Find<TColorButton>(dlg, "cmbFontColor")->Color(), 0xFF00FF00u);

    // Setting the plain text is enough to write it into the object.
    info->setPlainText("Changed");
    EXPECT_EQ(text.Text(), "Changed");
    style->setCurrentIndex(4);
    EXPECT_EQ(text.FontStyle(), unsigned(fsUnderline));
    Find<TColorButton>(dlg, "cmbFontColor")->ChooseColor(0x800000FF);
    EXPECT_EQ(text.Fill().color, 0x800000FFu);

    // Sizes are kept within 9..72.
    struct SizeCase {
        const char* typed;
        double size;
    };
    // Each typed size is committed by emitting editingFinished on the combo's line edit: 5 becomes
    // 9, 100 becomes 72, and 30 is kept.
    for (auto c : {SizeCase{"5", 9}, SizeCase{"100", 72}, SizeCase{"30", 30}}) {
        size->setEditText(c.typed);
        emit size->lineEdit()->editingFinished();
        EXPECT_EQ(text.FontSize(), c.size) << c.typed;
    }
    // The combo is left showing the last accepted size.
    EXPECT_EQ(size->currentText(), "30");

    // Typing a name alone changes nothing; choosing from the list does.
    Find<QLineEdit>(dlg, "edtFontName")->setText("Other");
    EXPECT_EQ(text.FontFamily(), "NoSuchFamily");
    auto* fonts = Find<QComboBox>(dlg, "cmbFonts");
    EXPECT_EQ(fonts->count(), 0); // filled when it first takes the focus
    // FillFonts is called directly here instead of giving the combo the focus.
    dlg.FillFonts();
    const QStringList families = QFontDatabase::families();
    ASSERT_GT(fonts->count(), 0);
    // Names starting with '@' are left out, as the loop checks, so the list can be shorter than
    // the font database.
    EXPECT_LE(fonts->count(), families.size());
    for (int i = 0; i < fonts->count(); ++i)
        EXPECT_FALSE(fonts->itemText(i).startsWith('@'));
    EXPECT_TRUE(fonts->isEnabled());
    // Emitting activated stands for a user pick; it writes the family into both the object and the
    // name box.
    emit fonts->activated(0);
    EXPECT_EQ(text.FontFamily(), fonts->itemText(0).toStdString());
    EXPECT_EQ(Find<QLineEdit>(dlg, "edtFontName")->text(), fonts->itemText(0));

    // A known family is chosen in the list when the dialog is filled again.
    text.SetFontFamily(fonts->itemText(fonts->count() - 1).toStdString());
    dlg.SetTextObject(&text);
    EXPECT_EQ(fonts->currentIndex(), fonts->count() - 1);
}

// Through the editor: Cancel puts the object back exactly as it was (its copy, selected,
// in the same place among its siblings); OK keeps the changes and the property row
// shows the new fill.
TEST_F(EditorTest, ChangeTextDialogCancelRestoresAndOkKeeps) {
    // The text sits at index 1 between two rectangles, so Cancel must put its replacement back at
    // that same index.
    w_->AddObject("ActAddRect");
    w_->AddObject("ActAddText");
    w_->AddObject("ActAddRect");
    auto* text = static_cast<TTextObject*>(w_->Objects()[1]);
    w_->Select(text);
    text->SetRotation(12.345678);
    const std::string before = text->ToText();
    auto edit = [&](const char* button) {
        WhenModal<TfrmChangeText>([button, text](TfrmChangeText& d) {
            text->SetRotation(90); // any property, not only what the dialog shows
            d.findChild<QPlainTextEdit*>("txtFontInfo")->setPlainText("Typed text");
            // The font combo is empty until filled, so it is filled here before item 0 is
            // activated.
            d.FillFonts();
            emit d.findChild<QComboBox*>("cmbFonts")->activated(0);
            d.findChild<QComboBox*>("cmbFontStyle")->setCurrentIndex(2);
            auto* size = d.findChild<QComboBox*>("cmbFontSize");
            size->setEditText("40");
            emit size->lineEdit()->editingFinished();
            d.findChild<TColorButton*>("cmbFontColor")->ChooseColor(0xFF0000FF);
            d.findChild<QPushButton*>(button)->click();
        });
        w_->Scene()->onDesignDoubleClick(*text);
    };
    edit("btnFontCancel");
    // Cancel leaves a restored copy in place of the old object, so the pointer is taken again from
    // the selection.
    text = static_cast<TTextObject*>(w_->Selected());
    ASSERT_TRUE(text);
    EXPECT_EQ(w_->Objects()[1], text);
    EXPECT_EQ(w_->Objects().size(), 3u);
    EXPECT_EQ(text->ToText(), before);
    // A rotation with many digits checks that the restore gives back the exact value.
    EXPECT_EQ(text->Rotation(), 12.345678);

    edit("btnFontOk");
    EXPECT_EQ(text->Text(), "Typed text");
    EXPECT_EQ(text->FontSize(), 40);
    // Style index 2 is italic alone.
    EXPECT_EQ(text->FontStyle(), unsigned(fsItalic));
    EXPECT_EQ(text->Fill().color, 0xFF0000FFu);
    // After OK, the editor's style rows show the new fill colour.
    auto* rows = w_->findChild<TObjectStyleRows*>("objectStyleRows");
    EXPECT_EQ(rows->FillColor()->Color(), 0xFF0000FFu);
}

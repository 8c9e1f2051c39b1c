/*
 * Tests the symbol list dialog, which loads each outline of the symbol pack into a grid of cells,
 * and the Add Symbol action that uses it. Add with nothing chosen keeps the dialog open, while a
 * chosen cell closes it and gives that cell's path data. Through the editor, a double-click adds
 * the outline as a path object and Cancel adds nothing.
 */
#include "TfrmShapeList.h"
#include "AssetPacks.h"
#include "DialogTestSupport.h"
#include "EditorTestSupport.h"
#include "Language.h"
#include "SceneShapes.h"

#include <QListWidget>
#include <QPushButton>

using namespace pixmora;
using namespace pixmora::test;

TEST(ShapeList, ListsTheSymbolPackAndAddsOnlyAChosenCell) {
    TfrmShapeList dlg;
    EXPECT_EQ(dlg.windowTitle(), "Shape List");
    const std::vector<std::string> symbols = ReadSymbolLists();
    ASSERT_FALSE(symbols.empty());
    // The dialog count equals the pack size, so no outline was dropped while parsing.
    EXPECT_EQ(dlg.Count(), int(symbols.size())); // every outline of the pack parses
    EXPECT_EQ(dlg.PathData(0), symbols.front());
    auto* list = dlg.findChild<QListWidget*>("charMap");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->gridSize(), QSize(54, 54));
    auto* add = dlg.findChild<QPushButton*>("btnOK");
    EXPECT_EQ(add->text().toStdString(), lang::BTN_ADD);

    // An impossible result value makes an unchanged -1 show that Add did not close the dialog.
    dlg.setResult(-1);
    add->click(); // nothing chosen: stays open
    EXPECT_EQ(dlg.result(), -1);
    EXPECT_EQ(dlg.ChosenPath(), "");
    dlg.Choose(3);
    add->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.ChosenPath(), symbols[3]);
    dlg.findChild<QPushButton*>("btnCancel")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// The Add Symbol action: a double-click on a cell adds that outline; Cancel adds nothing.
TEST_F(EditorTest, AddSymbolTakesTheChosenOutline) {
    ASSERT_TRUE(w_->Action("ActAddSymbol")->isEnabled());
    WhenModal<TfrmShapeList>([](TfrmShapeList& d) { d.reject(); });
    w_->AddSymbol();
    EXPECT_TRUE(w_->Objects().empty());

    std::string chosen;
    WhenModal<TfrmShapeList>([&](TfrmShapeList& d) {
        auto* list = d.findChild<QListWidget*>("charMap");
        list->setCurrentRow(5);
        // Selecting the row alone already sets the chosen path, read here before the double-click
        // accepts.
        chosen = d.ChosenPath();
        emit list->itemDoubleClicked(list->item(5));
    });
    w_->AddSymbol();
    ASSERT_EQ(w_->Objects().size(), 1u);
    auto* path = w_->Objects()[0]->As<TPathObject>();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->PathData(), chosen);
    // The new path object is 100 wide.
    EXPECT_EQ(path->Width(), 100);
}

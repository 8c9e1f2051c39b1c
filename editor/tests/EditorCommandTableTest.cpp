// The command table: names, places, registration, and the window built from it.
#include "EditorCommandTable.h"
#include "EditorTestSupport.h"
#include "Language.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <set>
#include <stdexcept>

using namespace pixmora;
using namespace pixmora::test;

namespace {

QStringList ActionNames(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QString("|") : a->objectName());
    return out;
}

} // namespace

// Every installed window registers against a row that exists, and the rows name
// their actions, tool buttons and places once each.
TEST(EditorCommandTable, InstalledWindowsFindTheirRowsAndNamesAreUnique) {
    const TEditorCommandTable table = DefaultEditorCommandTable();
    EXPECT_TRUE(table.UnknownActions().empty())
        << "no row named " << table.UnknownActions().front();
    std::set<std::string> actions, buttons;
    std::set<std::pair<int, int>> contextSlots;
    for (const TEditorCommandRow& r : table.rows) {
        EXPECT_TRUE(actions.insert(r.action).second) << r.action;
        EXPECT_TRUE(r.captionKey || r.fixedCaption) << r.action;
        if (r.toolButton) {
            EXPECT_TRUE(buttons.insert(r.toolButton).second) << r.toolButton;
        }
        if (r.context != TContextTarget::None) {
            EXPECT_TRUE(contextSlots.insert({int(r.context), r.contextSlot}).second) << r.action;
        }
    }
    EXPECT_TRUE(table.Has("ActHue"));
    EXPECT_TRUE(table.Has("ActDrawObject"));
}

TEST(EditorCommandTable, AMisspeltNameIsRefusedAndRemembered) {
    TEditorCommandTable table;
    table.rows = EditorCommandRows();
    EXPECT_TRUE(table.Register("ActEmboss", [](TEditorHost&) {}));
    EXPECT_FALSE(table.Register("ActEmbos", [](TEditorHost&) {}));
    EXPECT_TRUE(table.Has("ActEmboss"));
    ASSERT_EQ(table.UnknownActions().size(), 1u);
    EXPECT_EQ(table.UnknownActions()[0], "ActEmbos");
}

using EditorWindowFromTable = EditorTest;

// The window registers its own commands against existing rows and builds the menus
// and the tool row in the rows' order and places.
TEST_F(EditorWindowFromTable, MenusAndToolRowComeFromTheRows) {
    EXPECT_TRUE(w_->Table().UnknownActions().empty())
        << "no row named " << w_->Table().UnknownActions().front();
    for (const TEditorCommandRow& r : w_->Table().rows)
        ASSERT_NE(w_->Action(r.action.c_str()), nullptr) << r.action;

    auto* file = w_->menuBar()->findChild<QMenu*>("mnuFile");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ActionNames(file),
              (QStringList{"ActNew", "ActOpen", "ActSave", "|", "ActScreenCapture",
                           "ActPhotoCollage", "|", "ActExit"}));
    auto* help = w_->menuBar()->findChild<QMenu*>("mnuHelp");
    EXPECT_EQ(ActionNames(help), (QStringList{"ActAbout", "ActFollowUs", "ActVisitWebsite", "|",
                                              "ActTranslate", "ActUsageReport"}));
    QStringList menus;
    for (QAction* m : w_->menuBar()->actions())
        menus << m->menu()->objectName();
    EXPECT_EQ(menus, (QStringList{"mnuFile", "mnuEdit", "mnuAdd", "mnuAdjust", "mnuBeautify",
                                  "mnuFilter", "mnuHelp"}));

    QStringList tools;
    for (QObject* child : w_->findChild<QWidget*>("rgtToolbar")->children())
        if (auto* b = qobject_cast<QToolButton*>(child)) tools << b->objectName();
    EXPECT_EQ(tools, (QStringList{"btnSave", "btnOpen", "btnDelete", "btnUndo", "btnAddText",
                                  "btnAddImage", "btnBlurRect", "btnBlurRound", "btnRect",
                                  "btnEllipse", "btnLine", "btnArrow", "btnPop1", "btnSpeakPop",
                                  "btnPop2", "btnPopStar", "btnPopFont"}));
    EXPECT_EQ(w_->Action("ActCopyObj")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(w_->Action("ActDeleteObj")->text(), QString::fromStdString(lang::BTN_DEL_SELECTED));
}

// A runner registered on the window's own table comes alive at once; nothing else
// shares that table.
TEST_F(EditorWindowFromTable, ARegisteredRunnerEnablesAndRunsItsRow) {
    // A row without a runner shows disabled.
    w_->Table().Find("ActDrawObject")->run = nullptr;
    w_->UpdateCommandStates();
    EXPECT_FALSE(w_->Action("ActDrawObject")->isEnabled());
    TEditorHost* seen = nullptr;
    ASSERT_TRUE(w_->Table().Register("ActDrawObject", [&](TEditorHost& host) { seen = &host; }));
    w_->UpdateCommandStates();
    ASSERT_TRUE(w_->Action("ActDrawObject")->isEnabled());
    w_->Action("ActDrawObject")->trigger();
    EXPECT_EQ(seen, static_cast<TEditorHost*>(w_.get()));
    EXPECT_TRUE(DefaultEditorCommandTable().Has("ActDrawObject"));
}

// A command that fails half-way leaves the picture as it was before it, tells the
// user, and the window goes on working.
TEST_F(EditorWindowFromTable, AFailingCommandLeavesThePictureAsBefore) {
    const TSceneBitmap original = Picture(40, 30, 0x80336699u);
    w_->LoadDocument(original, true);
    ASSERT_TRUE(w_->PrepareEdit());
    struct Case {
        const char* name;
        std::function<void()> fail;
    } cases[] = {
        {"error", [] { throw std::runtime_error("The file cannot be read."); }},
        {"memory", [] { throw std::bad_alloc(); }},
    };
    for (const Case& c : cases) {
        log_.warnings.clear();
        ASSERT_TRUE(w_->Table().Register("ActEmboss", [&](TEditorHost& host) {
            // Two snapshots and a changed, resized picture before the failure.
            ASSERT_TRUE(host.PrepareEdit());
            host.Document().ReplacePicture(TBitmap32(7, 5, 0xFF000000u));
            ASSERT_TRUE(host.PrepareEdit());
            host.RootBitmap().Fill(0xFFFFFFFFu);
            c.fail();
        }));
        w_->UpdateCommandStates();
        w_->Action("ActEmboss")->trigger();
        EXPECT_EQ(w_->RootBitmap().Image(), original.Image()) << c.name;
        EXPECT_EQ(Canvas().Width(), 40) << c.name;
        EXPECT_EQ(w_->UndoCount(), 1) << c.name;
        ASSERT_EQ(log_.warnings.size(), 1u) << c.name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_NE(log_.warnings[0].find("not enough memory"), std::string::npos);
    w_->UndoLastEdit();
    EXPECT_EQ(w_->UndoCount(), 0);
}

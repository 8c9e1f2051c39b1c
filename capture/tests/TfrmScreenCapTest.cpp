// The capture overlay driven offscreen with a made-up screenshot and window list.
#include "TfrmScreenCap.h"
#include "DebugLog.h"
#include "Language.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace pixmora {
namespace {

// A 400 × 300 screen (times `ratio` in device pixels) whose every pixel is distinct,
// with one window at (100, 80) 120 × 90.
TScreenShot MakeShot(double ratio = 1) {
    TScreenShot shot;
    shot.pixelRatio = ratio;
    shot.geometry = QRect(0, 0, 400, 300);
    // The pixel buffer scales with the ratio while the geometry stays in logical units: ratio 2
    // gives 800 × 600 pixels for a 400 × 300 geometry.
    shot.pixels.SetSize(int(400 * ratio), int(300 * ratio));
    // Each channel is taken from the coordinates: pixel (17, 9) gets Color32(17, 9, 24), since 17
    // xor 9 is 24.
    for (int y = 0; y < shot.pixels.Height(); ++y)
        for (int x = 0; x < shot.pixels.Width(); ++x)
            shot.pixels.SetPixel(x, y, Color32(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    // This window's rectangle is what the tests expect to be marked under the pointer and selected
    // on a click.
    shot.windows = {{QRect(100, 80, 120, 90), 7}};
    return shot;
}

// Stands in for the overlay's outside services. It records what the overlay asks for and returns
// outcomes that each test sets.
struct TFakes {
    // saved holds only the names of successful saves; warnings holds every warning text shown.
    std::vector<std::string> warnings, saved;
    // The save-name fake returns this; left unset, it returns an empty optional.
    std::optional<std::pair<std::string, int>> saveChoice;
    bool saveFails = false;
    // Runs inside the save-name fake, letting a test send events while the save dialog would be
    // open.
    std::function<void()> duringSaveDialog;
    int handedOver = 0;
    // Set by both savePicture and handOver. savePicture sets it before the failure check, so it
    // holds the picture even when saving fails.
    TSceneBitmap lastPicture;

    TCaptureServices Services() {
        TCaptureServices s;
        // Always returns the largest allowed value, n - 1, which makes object placement
        // predictable.
        s.random = [](int n) { return n - 1; };
        s.warning = [this](QWidget*, const std::string& t) { warnings.push_back(t); };
        s.query = [](QWidget*, const std::string&) { return true; };
        s.openPicture = [](QWidget*, const std::string&) { return std::string(); };
        s.savePictureName = [this](QWidget*, const std::string&, const std::string&) {
            if (duringSaveDialog) duringSaveDialog();
            return saveChoice;
        };
        s.savePicture = [this](const TSceneBitmap& p, const std::string& name, std::string* e) {
            lastPicture = p;
            if (saveFails) {
                *e = "Permission denied";
                return false;
            }
            saved.push_back(name);
            return true;
        };
        s.handOver = [this](const TSceneBitmap& p) {
            lastPicture = p;
            ++handedOver;
            return true;
        };
        s.newShadow = [] { return std::make_unique<TShadowEffect>(); };
        s.thirdBubblePath = [] { return std::string("M0,0 L10,0 L10,8 L4,8 L0,12 Z"); };
        return s;
    }
};

// Delivers the event synchronously with matching local and global positions.
void Send(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}
void Move(QWidget& w, QPoint pos, Qt::MouseButtons held = Qt::NoButton) {
    Send(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}
// Only one move is sent between press and release, so the overlay sees the whole travel in a
// single step.
void Drag(QWidget& w, QPoint from, QPoint to) {
    Move(w, from);
    Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Move(w, to, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

class CaptureTest : public ::testing::Test {
protected:
    // Each call replaces w_, destroying any earlier overlay, so one test can start over several
    // times.
    void Open(double ratio = 1) {
        w_ = std::make_unique<TfrmScreenCap>(MakeShot(ratio), fakes_.Services());
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
    }
    // Closing is judged by visibility; the widget object stays alive.
    bool Closed() const { return !w_->isVisible(); }
    TFakes fakes_;
    std::unique_ptr<TfrmScreenCap> w_;
};

TEST_F(CaptureTest, PointerShowsMagnifierAndMarksTheWindowUnderIt) {
    Open();
    // (20, 20) lies outside the window, so the magnifier shows but nothing is marked. (150, 100)
    // lies inside 100..219 × 80..169.
    Move(*w_, {20, 20});
    EXPECT_TRUE(w_->MagnifierShown());
    EXPECT_FALSE(w_->WindowMark());
    Move(*w_, {150, 100});
    EXPECT_EQ(w_->WindowMark(), QRect(100, 80, 120, 90));
    // Leaving the widget hides the magnifier.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w_.get(), &leave);
    EXPECT_FALSE(w_->MagnifierShown());
}

TEST_F(CaptureTest, DragsOverAnEmptyArea) {
    // Every drag starts at (250, 200), and the selection is one less than the pointer travel on
    // each side. (260, 231) travels 10 × 31 and selects 9 × 30. Handles, toolbar and size panel
    // appear only when both sides are at least 10.
    struct Case {
        QPoint to;
        QRect selection;
        bool full;
    } cases[] = {
        {{260, 231}, {250, 200, 9, 30}, false}, // 9 × 30: no handles, no toolbar
        {{261, 211}, {250, 200, 10, 10}, true}, // 10 × 10
        {{262, 212}, {250, 200, 11, 11}, true}, // 11 × 11
        {{200, 150}, {200, 150, 49, 49}, true}, // up and left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x() << "," << c.to.y());
        Open();
        Drag(*w_, {250, 200}, c.to);
        EXPECT_EQ(w_->Selection(), c.selection);
        EXPECT_EQ(w_->HandlesShown(), c.full);
        EXPECT_EQ(w_->Toolbar()->isVisible(), c.full);
        EXPECT_EQ(w_->SizePanelShown(), c.full);
        if (c.full) {
            // The toolbar is placed by ToolbarRect from the selection and the 400 × 300 screen.
            EXPECT_EQ(w_->Toolbar()->geometry(), ToolbarRect(c.selection, {400, 300}));
        }
    }
}

TEST_F(CaptureTest, AClickOrShortDragOnAMarkedWindowSelectsIt) {
    Open();
    // A drag with no travel is a click. Over a marked window it selects that window and clears the
    // mark.
    Drag(*w_, {150, 100}, {150, 100});
    EXPECT_EQ(w_->Selection(), QRect(100, 80, 120, 90));
    EXPECT_TRUE(w_->HandlesShown());
    EXPECT_FALSE(w_->WindowMark());

    // A 9 × 30 drag is under the 10-pixel size, so it still counts as a click on the window.
    Open(); // 9 × 30 over the window: still the window
    Drag(*w_, {150, 100}, {160, 131});
    EXPECT_EQ(w_->Selection(), QRect(100, 80, 120, 90));
}

TEST_F(CaptureTest, MovingAndResizingTheSelection) {
    Open();
    // A travel of 51 × 41 gives 50 × 40, by the rule in DragsOverAnEmptyArea.
    Drag(*w_, {250, 200}, {301, 241}); // 50 × 40
    ASSERT_EQ(w_->Selection(), QRect(250, 200, 50, 40));
    // A drag that starts inside the selection moves it. The travel of 140 × 190 would reach (390,
    // 390), but the move is clamped so the selection ends flush with the 400 × 300 screen's right
    // and bottom edges.
    Drag(*w_, {260, 210}, {400, 400}); // moved against the bottom-right edge
    EXPECT_EQ(w_->Selection(), QRect(350, 260, 50, 40));
    EXPECT_TRUE(w_->Toolbar()->isVisible());
    const QRect left = HandleRect(*w_->Selection(), TSelectionSide::Left);
    Drag(*w_, left.center(), {395, 280}); // would leave 5: unchanged
    EXPECT_EQ(w_->Selection(), QRect(350, 260, 50, 40));
    // Pulling the left handle to x = 300 widens the selection leftwards while the right edge stays
    // at 400.
    Drag(*w_, left.center(), {300, 280});
    EXPECT_EQ(w_->Selection(), QRect(300, 260, 100, 40));
}

TEST_F(CaptureTest, ResultIsTheSnapshotsBytes) {
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        Open(ratio);
        TSceneBitmap whole = w_->ResultPicture(); // no selection: the full screenshot
        ASSERT_EQ(whole.Width(), int(400 * ratio));
        // Pixel coordinates here are device pixels, so at ratio 2 this pixel lies in the first
        // quarter of the logical screen.
        EXPECT_EQ(whole.Pixel(17, 9), w_->Shot().pixels.Pixel(17, 9));
        Drag(*w_, {250, 200}, {301, 241});
        const TSceneBitmap r = w_->ResultPicture();
        // A logical 50 × 40 selection becomes 100 × 80 device pixels at ratio 2, copied from
        // device offset (500, 400).
        ASSERT_EQ(r.Width(), int(50 * ratio));
        ASSERT_EQ(r.Height(), int(40 * ratio));
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                ASSERT_EQ(r.Pixel(x, y),
                          w_->Shot().pixels.Pixel(int(250 * ratio) + x, int(200 * ratio) + y));
    }
}

TEST_F(CaptureTest, QuickEditorObjects) {
    Open();
    // Selects (20, 20) 360 × 260, the area the editor is later placed over.
    Drag(*w_, {20, 20}, {381, 281});
    struct Case {
        TCaptureTool tool;
        TSceneKind kind;
        QSizeF size;
        int range; // positions are drawn from 0 .. range - 1 (the fake takes the last)
        TColor32 stroke;
        double thickness;
    } cases[] = {
        {TCaptureTool::Text, TSceneKind::Text, {200, 80}, 50, 0xFFFF0000u, 2},
        {TCaptureTool::BlurRectangle, TSceneKind::BlurRectangle, {200, 80}, 50, 0xFFFF0000u, 2},
        {TCaptureTool::BlurRound, TSceneKind::BlurRoundRect, {200, 80}, 50, 0xFFFF0000u, 2},
        {TCaptureTool::Rect, TSceneKind::Rectangle, {200, 80}, 50, 0xFFFF0000u, 5},
        {TCaptureTool::Circle, TSceneKind::Ellipse, {200, 70}, 50, 0xFFFF0000u, 5},
        {TCaptureTool::Line, TSceneKind::Line, {200, 40}, 50, 0xFFFF0000u, 5},
        {TCaptureTool::Arrow, TSceneKind::Arrow, {200, 20}, 100, 0xFFFF0000u, 8},
        {TCaptureTool::Pop1, TSceneKind::Path, {200, 140}, 150, 0xC8545454u, 2},
        {TCaptureTool::PopSpeak, TSceneKind::Path, {200, 200}, 150, 0xC8545454u, 2},
        {TCaptureTool::Pop2, TSceneKind::Path, {200, 200}, 150, 0xC8545454u, 2},
        {TCaptureTool::Pop3, TSceneKind::Path, {100, 100}, 150, 0xC8545454u, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tool));
        // Each tool button adds an object of its kind, makes it the selected one and opens the
        // quick editor.
        w_->Button(c.tool)->click();
        ASSERT_TRUE(w_->QuickEditorActive());
        TSceneObject* obj = w_->EditorScene()->Selected();
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->Kind(), c.kind);
        EXPECT_EQ(QSizeF(obj->Width(), obj->Height()), c.size);
        // The fake random returns the largest allowed value in both axes: Arrow's range 100 gives
        // (99, 99).
        EXPECT_EQ(obj->Position(), QPointF(c.range - 1, c.range - 1));
        auto* shape = obj->As<TSceneShape>();
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->Stroke().color, c.stroke);
        EXPECT_EQ(shape->StrokeThickness(), c.thickness);
        // The bubble tools create path objects with a drawn outline and one effect, made by
        // newShadow.
        if (c.kind == TSceneKind::Path) {
            EXPECT_FALSE(obj->As<TPathObject>()->SourcePath().isEmpty());
            EXPECT_EQ(obj->Effects().size(), 1u); // the shadow
        }
    }
    EXPECT_EQ(w_->EditorScene()->Selected()->Rotation(), 0);
    // The editor sits exactly over the region; the selection frames it by 2 pixels.
    EXPECT_EQ(w_->EditorScene()->geometry(), QRect(20, 20, 360, 260));
    EXPECT_EQ(w_->Selection(), QRect(18, 18, 364, 264));
    // The result is the 360-pixel editor region, not the 364-pixel selection frame around it.
    EXPECT_EQ(w_->ResultPicture().Width(), 360);

    // DeleteSelected acts on the selected object while there is one. After Reset empties the scene
    // nothing is selected, and the same button closes the overlay.
    w_->Button(TCaptureTool::DeleteSelected)->click(); // deletes the selected object
    EXPECT_FALSE(Closed());
    w_->Button(TCaptureTool::Reset)->click();
    EXPECT_EQ(w_->EditorScene()->Root()->ChildCount(), 0);
    w_->Button(TCaptureTool::DeleteSelected)->click(); // nothing selected: closes
    EXPECT_TRUE(Closed());
}

// openPicture is overridden with the path of a file named .png whose content is not a decodable
// picture. Adding an image must then return nullptr and leave the scene empty.
TEST_F(CaptureTest, AnUnreadablePictureAddsNothing) {
    QTemporaryDir dir;
    const QString junk = dir.filePath("junk.png");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x89PNG not really");
    f.close();
    TCaptureServices services = fakes_.Services();
    services.openPicture = [&](QWidget*, const std::string&) { return junk.toStdString(); };
    // Open is not used here, because it would install the default services without the overridden
    // openPicture.
    w_ = std::make_unique<TfrmScreenCap>(MakeShot(), services);
    w_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
    Drag(*w_, {20, 20}, {381, 281});
    EXPECT_EQ(w_->AddObject(TCaptureTool::Image), nullptr);
    EXPECT_EQ(w_->EditorScene()->Root()->ChildCount(), 0);
}

TEST_F(CaptureTest, ContextMenus) {
    Open();
    Drag(*w_, {20, 20}, {381, 281});
    TSceneObject* text = w_->AddObject(TCaptureTool::Text);
    TSceneObject* rect = w_->AddObject(TCaptureTool::Rect);
    // Builds the menu the editor shows for an object and returns its captions in order. nullptr
    // stands for a click on empty space.
    auto captions = [&](TSceneObject* obj) {
        QMenu menu;
        w_->EditorScene()->onContextMenu(obj, menu);
        QStringList list;
        for (QAction* a : menu.actions())
            list << a->text();
        return list;
    };
    EXPECT_EQ(captions(nullptr), (QStringList{"Reset", "Save Picture", "Save to Clipboard"}));
    // Text objects offer Font..., while shapes offer Property... in the same place.
    EXPECT_EQ(captions(text), (QStringList{"Send to Back", "Bring to Front", "Delete", "Font..."}));
    EXPECT_EQ(captions(rect),
              (QStringList{"Send to Back", "Bring to Front", "Delete", "Property..."}));
}

TEST_F(CaptureTest, EscapeThatCancelsTheSaveDialogLeavesTheCaptureOpen) {
    Open();
    Drag(*w_, {250, 200}, {301, 241});
    // The dialog closes on the press; its release reaches the capture window.
    fakes_.duringSaveDialog = [&] { QTest::keyRelease(w_.get(), Qt::Key_Escape); };
    // Ctrl+S opens the save-name dialog. saveChoice is unset, so it returns no name and nothing is
    // saved.
    QTest::keyClick(w_.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Closed());
    // The overlay must be enabled again once the dialog returns, or the Escape below would not
    // reach it.
    EXPECT_TRUE(w_->isEnabled());
    EXPECT_TRUE(fakes_.saved.empty());
    QTest::keyClick(w_.get(), Qt::Key_Escape);
    EXPECT_TRUE(Closed());
}

TEST_F(CaptureTest, SavingNamesTheFileAndAFailureKeepsTheWindow) {
    QTemporaryDir dir;
    const std::string chosen = dir.filePath("shot").toStdString();
    Open();
    Drag(*w_, {250, 200}, {301, 241});
    // The chosen name has no extension; the warning and the saved name are expected to carry
    // ".png".
    fakes_.saveChoice = std::pair{chosen, 1};
    fakes_.saveFails = true;
    w_->Button(TCaptureTool::SaveImage)->click();
    // A failed save shows exactly one warning, naming both the file and the error text, and keeps
    // the overlay open for another try.
    ASSERT_EQ(fakes_.warnings.size(), 1u);
    EXPECT_NE(fakes_.warnings[0].find(chosen + ".png"), std::string::npos);
    EXPECT_NE(fakes_.warnings[0].find("Permission denied"), std::string::npos);
    EXPECT_FALSE(Closed());

    fakes_.saveFails = false;
    w_->Button(TCaptureTool::SaveImage)->click();
    EXPECT_EQ(fakes_.saved, std::vector<std::string>{chosen + ".png"});
    // The saved picture is the 50 × 40 selection at ratio 1.
    EXPECT_EQ(fakes_.lastPicture.Width(), 50);
    EXPECT_TRUE(Closed());
}

TEST_F(CaptureTest, EditHandsTheResultOverAndCloses) {
    Open();
    Drag(*w_, {250, 200}, {301, 241});
    // With the editor active the picture handed over still has the selected 50 × 40 size.
    w_->AddObject(TCaptureTool::Rect);
    w_->Button(TCaptureTool::Edit)->click();
    EXPECT_EQ(fakes_.handedOver, 1);
    EXPECT_EQ(fakes_.lastPicture.Width(), 50);
    EXPECT_EQ(fakes_.lastPicture.Height(), 40);
    EXPECT_TRUE(Closed());
}

TEST_F(CaptureTest, RightClickAndEscapeClose) {
    Open();
    // A right-button press closes the overlay even when nothing is selected.
    Send(*w_, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(Closed());
    Open();
    QTest::keyClick(w_.get(), Qt::Key_Escape);
    EXPECT_TRUE(Closed());
}

} // namespace
} // namespace pixmora

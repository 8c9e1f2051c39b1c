// The Draw Object window: adding, selecting with the mouse (clicks with Ctrl and
// Shift, the rubber band), group drags, the commands and their enabled states, the
// clipboard, the rotate window and the editor's OK / Cancel.
#include <QClipboard> // before the support headers, which use it

#include "DialogTestSupport.h"
#include "DrawObjectGrid.h"
#include "DrawObjectLayers.h"
#include "DrawObjectWindow.h"
#include "EditorTestSupport.h"
#include "ImageView.h"
#include "Language.h"
#include "SceneObjects.h"
#include "SceneShapes.h"
#include "TfrmRotateObject.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QToolBar>

using namespace pixmora;
using namespace pixmora::test;

namespace {

TBitmap32 Photo(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Color32(std::uint8_t(x * 3), std::uint8_t(y * 5), 90, 255));
    return b;
}

class DrawObjectWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QApplication::clipboard()->clear();
        d_ = std::make_unique<TfrmSpecialObj>();
        d_->Prompts().openPicture = [this](QWidget*, const std::string&) {
            ++openAsked_;
            return openAnswer_;
        };
        d_->Prompts().warning = [this](QWidget*, const std::string& t) { warnings_.push_back(t); };
        const TBitmap32 photo = Photo(400, 300);
        d_->SetWorkPicture(&photo);
        d_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d_.get()));
        view_ = d_->Image();
        // Picture pixels are control pixels plus the view's offset (scale 1).
        ASSERT_EQ(view_->Scale(), 1.0);
    }
    void TearDown() override { d_.reset(); }

    QPoint At(double x, double y) const { return view_->BitmapToControl(QPoint(int(x), int(y))); }

    void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods) {
        QMouseEvent e(type, QPointF(pos), view_->mapToGlobal(QPointF(pos)), button, buttons, mods);
        QApplication::sendEvent(view_, &e);
    }
    // A press at `from`, moves in `steps` to `to`, a release: picture coordinates.
    void Drag(QPointF from, QPointF to, Qt::KeyboardModifiers mods = {}, int steps = 4,
              Qt::MouseButton button = Qt::LeftButton) {
        Send(QEvent::MouseButtonPress, At(from.x(), from.y()), button, button, mods);
        for (int i = 1; i <= steps; ++i) {
            const QPointF p = from + (to - from) * (double(i) / steps);
            Send(QEvent::MouseMove, At(p.x(), p.y()), Qt::NoButton, button, mods);
        }
        Send(QEvent::MouseButtonRelease, At(to.x(), to.y()), button, Qt::NoButton, mods);
    }
    void Click(QPointF at, Qt::KeyboardModifiers mods = {}) { Drag(at, at, mods, 0); }

    TSceneObject* AddAt(TDrawKind kind, QPoint at) {
        d_->PreparePopup(At(at.x(), at.y()));
        TSceneObject* o = d_->AddObject(kind);
        d_->EndPopup();
        return o;
    }

    std::unique_ptr<TfrmSpecialObj> d_;
    TImgView32* view_ = nullptr;
    std::string openAnswer_;
    int openAsked_ = 0;
    std::vector<std::string> warnings_;
};

TEST_F(DrawObjectWindow, CaptionsMenusShortcutsAndToolRow) {
    EXPECT_EQ(d_->windowTitle(), QString::fromStdString(lang::STR_SPEICAL_OBJ));
    QStringList menus;
    for (QAction* a : d_->MenuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"File", "Add Objects", "Edit"}));
    EXPECT_EQ(d_->Action("actAddWBezier")->text(), "Add &WideBezier ");
    EXPECT_EQ(d_->Action("actAddPolygon")->text(), "Add &Polygon");
    EXPECT_EQ(d_->Action("actAddLine")->text(), QString::fromStdString(lang::BTN_ADD_LINE));
    EXPECT_EQ(d_->Action("actSelectAll")->text(), "Select All");
    EXPECT_EQ(d_->Action("actExtendLine")->text(), "Extend Line");
    EXPECT_EQ(d_->Action("actChangeImage")->text(), "Change Image...");
    const std::pair<const char*, const char*> keys[] = {
        {"actBringFront", "Ctrl+F"}, {"actSendBack", "Ctrl+B"},    {"actSelectAll", "Ctrl+A"},
        {"actDelete", "Del"},        {"actCopyObjects", "Ctrl+C"}, {"actPasteObjects", "Ctrl+V"},
        {"actRotate", "Ctrl+R"}};
    for (auto [name, key] : keys)
        EXPECT_EQ(d_->Action(name)->shortcut(), QKeySequence(key)) << name;
    for (const char* name : {"actDelete", "actCopyObjects", "actPasteObjects"})
        EXPECT_EQ(d_->Action(name)->shortcutContext(), Qt::WidgetShortcut) << name;
    // Twelve add actions in the Add menu, on the tool row and in the context menu.
    const QMenu* add = d_->MenuBar()->findChild<QMenu*>("mnuAdd");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->actions().size(), kDrawKindCount);
    EXPECT_EQ(d_->ToolRow()->actions().size(), kDrawKindCount);
    EXPECT_EQ(d_->ContextMenu()->findChild<QMenu*>("mnuPopupAdd")->actions(), add->actions());
    for (const char* b : {"btnOK", "btnCancel"})
        EXPECT_NE(d_->findChild<QPushButton*>(b), nullptr) << b;
}

TEST_F(DrawObjectWindow, AddingPlacesAtThePopupPointSelectsAndFills) {
    TSceneObject* rect = AddAt(TDrawKind::Rectangle, {30, 40});
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->Position(), QPointF(30, 40));
    EXPECT_EQ(rect->As<TSceneShape>()->Fill().color, kNewObjectFill);
    EXPECT_EQ(d_->Focused(), rect);
    EXPECT_EQ(d_->Inspector()->Object(), rect);
    // A line keeps the fill it was made with.
    TSceneObject* line = AddAt(TDrawKind::Line, {10, 10});
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->As<TSceneShape>()->Fill().color, TLineObject().Fill().color);
    EXPECT_EQ(d_->Selected(), std::vector<TSceneObject*>{line});
    // One layer per object, one designer for the selected one, above them.
    ASSERT_EQ(view_->LayerCount(), 3);
    EXPECT_NE(dynamic_cast<TObjectDesigner*>(view_->Layer(2)), nullptr);

    // From the menu bar: 20 pixels in from the visible corner, in picture pixels.
    TSceneObject* menu = d_->AddObject(TDrawKind::Ellipse);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Position(), QPointF(20, 20));
    const TBitmap32 large = Photo(3000, 2000);
    d_->SetWorkPicture(&large);
    view_->ScrollTo(QPoint(100, 80));
    EXPECT_EQ(d_->PopupPoint(), QPoint(120, 100));
}

TEST_F(DrawObjectWindow, GraphicAsksForAFileAndNothingIsAddedWhenCancelledOrRefused) {
    EXPECT_EQ(d_->AddObject(TDrawKind::Graphic), nullptr);
    EXPECT_EQ(openAsked_, 1);
    QTemporaryDir dir;
    openAnswer_ = (dir.path() + "/broken.png").toStdString();
    {
        QFile f(QString::fromStdString(openAnswer_));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    EXPECT_EQ(d_->AddObject(TDrawKind::Graphic), nullptr);
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(d_->ObjectCount(), 0);

    openAnswer_ = (dir.path() + "/good.png").toStdString();
    ASSERT_TRUE(QImage(33, 21, QImage::Format_ARGB32).save(QString::fromStdString(openAnswer_)));
    TSceneObject* g = AddAt(TDrawKind::Graphic, {5, 6});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->BoundsInParent(), QRectF(5, 6, 33, 21));
    EXPECT_TRUE(d_->Action("actChangeImage")->isEnabled());
}

TEST_F(DrawObjectWindow, ClicksWithCtrlAndShift) {
    TSceneObject* a = AddAt(TDrawKind::Rectangle, {10, 10});
    TSceneObject* b = AddAt(TDrawKind::Ellipse, {200, 10});
    TSceneObject* c = AddAt(TDrawKind::Rectangle, {10, 150});
    Click({50, 50});
    EXPECT_EQ(d_->Selected(), std::vector<TSceneObject*>{a});
    Click({260, 50}, Qt::ShiftModifier);
    Click({50, 190}, Qt::ControlModifier);
    EXPECT_EQ(d_->Selected(), (std::vector<TSceneObject*>{a, b, c}));
    EXPECT_EQ(d_->Focused(), nullptr);
    EXPECT_EQ(d_->Inspector()->Object(), nullptr);
    // Ctrl on a selected object takes it out; the one left is shown in the grid.
    Click({260, 50}, Qt::ControlModifier);
    Click({50, 50}, Qt::ControlModifier);
    EXPECT_EQ(d_->Selected(), std::vector<TSceneObject*>{c});
    EXPECT_EQ(d_->Inspector()->Object(), c);
    // A plain click replaces the selection; empty space clears it.
    Click({50, 50});
    EXPECT_EQ(d_->Selected(), std::vector<TSceneObject*>{a});
    Click({380, 280});
    EXPECT_TRUE(d_->Selected().empty());
    EXPECT_EQ(view_->LayerCount(), 3);
}

TEST_F(DrawObjectWindow, RubberBandUnderFivePixelsBothWaysIsIgnored) {
    TSceneObject* a = AddAt(TDrawKind::Rectangle, {100, 100});
    AddAt(TDrawKind::Rectangle, {300, 250});
    d_->ClearSelection();
    struct Case {
        QPointF from, to;
        bool selects;
    } cases[] = {
        {{98, 60}, {102, 160}, true},   // 4 × 100 crossing the object's left edge
        {{60, 98}, {160, 102}, true},   // 100 × 4
        {{98, 140}, {102, 144}, false}, // 4 × 4 over the same edge
        {{99, 144}, {103, 140}, false}, // 4 × 4 dragged up
        {{10, 10}, {60, 60}, false},    // meets nothing
    };
    for (const Case& c : cases) {
        d_->ClearSelection(); // no handles under the press
        Drag(c.from, c.to);
        EXPECT_EQ(d_->IsSelected(a), c.selects) << c.from.x() << "," << c.from.y();
        EXPECT_EQ(d_->Selected().size(), c.selects ? 1u : 0u);
        EXPECT_TRUE(view_->RubberBand().isNull());
    }
    // A band around both selects both; the grid shows nothing for two.
    Drag({90, 90}, {395, 295});
    EXPECT_EQ(d_->Selected().size(), 2u);
    EXPECT_EQ(d_->Inspector()->Object(), nullptr);
}

TEST_F(DrawObjectWindow, GroupDragMovesCompanionsByTheRoundedTotalOffset) {
    TSceneObject* a = AddAt(TDrawKind::Rectangle, {10, 10});
    TSceneObject* b = AddAt(TDrawKind::Ellipse, {200, 100});
    TSceneObject* l = AddAt(TDrawKind::Line, {20, 200});
    d_->SelectAll();
    ASSERT_EQ(d_->Selected().size(), 3u);
    // Seven uneven steps add up to (23, 17).
    Drag({50, 50}, {73, 67}, {}, 7);
    EXPECT_EQ(a->Position(), QPointF(33, 27));
    EXPECT_EQ(b->Position(), QPointF(223, 117));
    EXPECT_EQ(l->Position(), QPointF(43, 217));
    EXPECT_EQ(d_->Selected().size(), 3u);
    // Handles: the bottom-right one sizes the object only.
    d_->Select(a);
    const QPointF br = a->BoundsInParent().bottomRight();
    Drag(br, br + QPointF(10, 5));
    EXPECT_EQ(a->Position(), QPointF(33, 27));
    EXPECT_EQ(QSizeF(a->Width(), a->Height()), QSizeF(110, 85));
    EXPECT_EQ(b->Position(), QPointF(223, 117));
}

// What the window shows of the view: its buffer, painted only where changes asked.
QImage Shown(TfrmSpecialObj& d) {
    QCoreApplication::sendPostedEvents();
    const QWidget* view = d.Image();
    const QPoint at = view->mapTo(&d, QPoint(0, 0));
    return d.screen()
        ->grabWindow(d.winId(), at.x(), at.y(), view->width(), view->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The view painted whole, every object drawn anew.
QImage Redrawn(TfrmSpecialObj& d) {
    for (int i = 0; i < d.ObjectCount(); ++i)
        d.LayerOf(d.Object(i))->ForgetDrawing();
    return d.Image()->RenderArea(d.Image()->rect()).convertToFormat(QImage::Format_RGB32);
}

TEST_F(DrawObjectWindow, AfterMovesAndEditsTheViewShowsWhatAFullRedrawGives) {
    // The offscreen platform's window grab does not follow a scale factor; at 200 % the
    // editor_shots program makes the same check on an X server.
    if (d_->devicePixelRatioF() != 1) GTEST_SKIP() << "window grabs need scale 1";
    // Overlapping objects of several kinds, so a moved one uncovers and covers others.
    TSceneObject* rect = AddAt(TDrawKind::Rectangle, {30, 30});
    TSceneObject* star = AddAt(TDrawKind::Star, {90, 60});
    AddAt(TDrawKind::Ellipse, {60, 110});
    TSceneObject* polygon = AddAt(TDrawKind::Polygon, {200, 40});
    AddAt(TDrawKind::WideBezier, {230, 120});
    AddAt(TDrawKind::Line, {20, 200});
    AddAt(TDrawKind::Arc, {150, 170});
    d_->ClearSelection();
    Shown(*d_);

    // Each step is painted before the next, as the event loop does.
    const auto dragPainted = [&](QPointF from, QPointF to, int steps) {
        Send(QEvent::MouseButtonPress, At(from.x(), from.y()), Qt::LeftButton, Qt::LeftButton, {});
        for (int i = 1; i <= steps; ++i) {
            const QPointF p = from + (to - from) * (double(i) / steps);
            Send(QEvent::MouseMove, At(p.x(), p.y()), Qt::NoButton, Qt::LeftButton, {});
            Shown(*d_);
        }
        Send(QEvent::MouseButtonRelease, At(to.x(), to.y()), Qt::LeftButton, Qt::NoButton, {});
    };
    const auto expectFullRedraw = [&](const char* after) {
        const QImage shown = Shown(*d_);
        const QImage full = Redrawn(*d_);
        ASSERT_EQ(shown.size(), full.size()) << after;
        int differing = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                differing += shown.pixel(x, y) != full.pixel(x, y);
        EXPECT_EQ(differing, 0) << after;
    };

    // Two objects apart: each repaints where it was and is.
    d_->Select(rect);
    d_->Select(polygon, true);
    dragPainted(rect->BoundsInParent().center(), rect->BoundsInParent().center() + QPointF(37, 23),
                5);
    expectFullRedraw("a drag of two");
    // Everything: the view repaints one rectangle around them all.
    d_->SelectAll();
    dragPainted(star->BoundsInParent().center(), star->BoundsInParent().center() - QPointF(21, 9),
                4);
    expectFullRedraw("a drag of all");
    // A handle sizes the star: its drawing is made anew.
    d_->Select(star);
    const QPointF br = star->BoundsInParent().bottomRight();
    dragPainted(br, br + QPointF(15, 12), 3);
    expectFullRedraw("a handle drag");
    // The grid changes its fill.
    ASSERT_TRUE(d_->Inspector()->Model()->setData(d_->Inspector()->Model()->IndexOf("Brush.Color"),
                                                  QString("$FF2040C0")));
    expectFullRedraw("a grid edit");
}

TEST_F(DrawObjectWindow, EnabledStatesFollowTheSelection) {
    auto enabled = [this](const char* n) { return d_->Action(n)->isEnabled(); };
    for (const char* n : {"actBringFront", "actSendBack", "actCopyObjects", "actDelete",
                          "actRotate", "actExtendLine", "actChangeImage"})
        EXPECT_FALSE(enabled(n)) << n;
    TSceneObject* line = AddAt(TDrawKind::Line, {10, 10});
    EXPECT_TRUE(enabled("actExtendLine"));
    EXPECT_TRUE(enabled("actRotate"));
    AddAt(TDrawKind::Rectangle, {200, 10});
    EXPECT_FALSE(enabled("actExtendLine"));
    d_->SelectAll();
    EXPECT_TRUE(enabled("actCopyObjects"));
    EXPECT_TRUE(enabled("actDelete"));
    EXPECT_FALSE(enabled("actRotate"));
    // Commands check their condition themselves too.
    d_->ExtendLine();
    EXPECT_EQ(line->Width(), 100.0);
}

TEST_F(DrawObjectWindow, FrontBackAndDeleteKeepDesignersOnTop) {
    TSceneObject* a = AddAt(TDrawKind::Rectangle, {10, 10});
    TSceneObject* b = AddAt(TDrawKind::Rectangle, {30, 30});
    d_->Select(a);
    d_->BringToFront();
    EXPECT_EQ(d_->Object(1), a);
    ASSERT_EQ(view_->LayerCount(), 3);
    EXPECT_EQ(dynamic_cast<TDrawObjectLayer*>(view_->Layer(1))->Object(), a);
    EXPECT_EQ(dynamic_cast<TObjectDesigner*>(view_->Layer(2))->Object(), a);
    d_->SendToBack();
    EXPECT_EQ(d_->Object(0), a);
    EXPECT_EQ(dynamic_cast<TObjectDesigner*>(view_->Layer(2))->Object(), a);
    // The handles of a sent-back object stay within reach above the other one.
    Drag({40, 40}, {45, 40});
    EXPECT_EQ(a->Position(), QPointF(15, 10));
    EXPECT_EQ(b->Position(), QPointF(30, 30));

    // Del works while the view has the focus.
    view_->setFocus();
    QTest::keyClick(view_, Qt::Key_Delete);
    EXPECT_EQ(d_->ObjectCount(), 1);
    EXPECT_EQ(d_->Inspector()->Object(), nullptr);
    EXPECT_EQ(view_->LayerCount(), 1);
}

TEST_F(DrawObjectWindow, CopyAndPasteThroughTheClipboard) {
    TSceneObject* a = AddAt(TDrawKind::Rectangle, {10, 10});
    AddAt(TDrawKind::Line, {100, 100});
    AddAt(TDrawKind::Ellipse, {200, 100});
    d_->Select(a);
    d_->Select(d_->Object(1), true);
    view_->setFocus();
    QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier);
    const QString text = QApplication::clipboard()->text();
    ASSERT_TRUE(text.contains("Group"));
    QTest::keyClick(view_, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(d_->ObjectCount(), 5);
    // What was added is selected, and it is a copy.
    EXPECT_EQ(d_->Selected(), (std::vector<TSceneObject*>{d_->Object(3), d_->Object(4)}));
    EXPECT_EQ(d_->Object(3)->ToText(), a->ToText());
    EXPECT_EQ(d_->Object(4)->Kind(), TSceneKind::Line);

    // Text that is not ours, and objects of other kinds, paste nothing.
    for (const char* bad : {"hello", "", "Text {\n}\n"}) {
        QApplication::clipboard()->setText(bad);
        d_->PasteObjects();
        EXPECT_EQ(d_->ObjectCount(), 5) << bad;
        EXPECT_FALSE(d_->StatusLabel()->text().isEmpty());
    }
}

TEST_F(DrawObjectWindow, ExtendLineFiftyPixelsAlongItsEnd) {
    TSceneObject* line = AddAt(TDrawKind::Line, {10, 20});
    const auto before = HandlePoints(*line);
    ASSERT_EQ(before.size(), 2u);
    d_->ExtendLine();
    const auto pts = HandlePoints(*line);
    const QPointF d = before[1] - before[0];
    const QPointF end = before[1] + d * (50 / std::hypot(d.x(), d.y()));
    EXPECT_EQ(pts[0], before[0]);
    EXPECT_NEAR(pts[1].x(), end.x(), 1e-6);
    EXPECT_NEAR(pts[1].y(), end.y(), 1e-6);
    // A line of no length has no direction: nothing happens, no NaN.
    line->SetSize(0, 0);
    d_->ExtendLine();
    EXPECT_EQ(line->Width(), 0.0);
    EXPECT_EQ(line->Height(), 0.0);
}

TEST_F(DrawObjectWindow, RotateAngleKindSetsTheAngleAndCancelRestoresIt) {
    TSceneObject* r = AddAt(TDrawKind::Rectangle, {50, 50});
    r->SetRotation(270); // a pasted angle beyond the slider's range
    WhenModal<TfrmRotateObject>([&](TfrmRotateObject& w) {
        EXPECT_EQ(w.size(), QSize(86, 200));
        EXPECT_EQ(w.NamePart(), QString::fromStdString(lang::STR_ANGLE));
        w.Slider()->setValue(30);
        EXPECT_EQ(r->Rotation(), 30.0);
        EXPECT_EQ(w.windowTitle(), "Angle (30)");
        EXPECT_TRUE(w.ValueLabel()->text().startsWith("30"));
        w.Slider()->setValue(45);
        w.reject();
    });
    d_->RotateFocused();
    EXPECT_EQ(r->Rotation(), 270.0); // stays 270
    EXPECT_EQ(r->Position(), QPointF(50, 50));

    WhenModal<TfrmRotateObject>([&](TfrmRotateObject& w) {
        w.Slider()->setValue(45);
        w.accept();
    });
    d_->RotateFocused();
    EXPECT_EQ(r->Rotation(), 45.0);
}

TEST_F(DrawObjectWindow, RotateOtherKindsTurnsByTheSliderAboutTheCentreAtOpening) {
    // A star 30 and then 45: 45 in all; Cancel turns it back exactly.
    TSceneObject* star = AddAt(TDrawKind::Star, {200, 100});
    const QRectF starBox = star->BoundsInParent();
    WhenModal<TfrmRotateObject>([&](TfrmRotateObject& w) {
        EXPECT_EQ(w.NamePart(), QString::fromStdString(lang::BTN_ROTATE));
        EXPECT_EQ(w.Slider()->value(), 0);
        w.Slider()->setValue(30);
        w.Slider()->setValue(45);
        EXPECT_DOUBLE_EQ(star->Rotation(), 45);
        EXPECT_EQ(DrawObjectCentre(*star), starBox.center());
        w.reject();
    });
    d_->RotateFocused();
    EXPECT_EQ(star->Rotation(), 0.0);
    EXPECT_EQ(star->BoundsInParent(), starBox);

    // A line turns its ends about the centre it had at the opening.
    TSceneObject* line = AddAt(TDrawKind::Line, {100, 100});
    const auto before = HandlePoints(*line);
    const QPointF c = DrawObjectCentre(*line);
    WhenModal<TfrmRotateObject>([&](TfrmRotateObject& w) {
        for (int v : {10, 30, 45})
            w.Slider()->setValue(v);
        const auto pts = HandlePoints(*line);
        const double a = 45 * M_PI / 180; // clockwise on screen
        const QPointF v = before[1] - c;
        EXPECT_NEAR(pts[1].x(), c.x() + v.x() * std::cos(a) - v.y() * std::sin(a), 1e-6);
        EXPECT_NEAR(pts[1].y(), c.y() + v.x() * std::sin(a) + v.y() * std::cos(a), 1e-6);
        w.reject();
    });
    d_->RotateFocused();
    EXPECT_EQ(HandlePoints(*line), before);
}

TEST_F(DrawObjectWindow, RenderObjectsDrawsOverTheWorkPictureAndOnTransparentParts) {
    TBitmap32 pic(64, 64, 0x00000000u);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x)
            pic.SetPixel(x, y, 0xFF2040A0u);
    d_->SetWorkPicture(&pic);
    AddAt(TDrawKind::Rectangle, {16, 16})->SetSize(32, 32);
    TBitmap32 out;
    d_->RenderObjects(out);
    ASSERT_EQ(out.Width(), 64);
    EXPECT_EQ(out.Pixel(2, 2), 0xFF2040A0u);   // untouched
    EXPECT_EQ(out.Pixel(60, 2), 0x00000000u);  // untouched
    EXPECT_EQ(out.Pixel(40, 32) >> 24, 0x80u); // on the transparent half: the fill itself
    EXPECT_EQ(out.Pixel(24, 32) >> 24, 0xFFu); // over the opaque half: composited
    EXPECT_NE(out.Pixel(24, 32), 0xFF2040A0u);
}

TEST(DrawObjectWindowAlone, WorkPictureWithoutAPictureBeforeLayoutIsNeverEmpty) {
    TfrmSpecialObj d;
    d.SetWorkPicture(nullptr);
    EXPECT_GT(d.Image()->Bitmap().Width(), 0);
    EXPECT_GT(d.Image()->Bitmap().Height(), 0);
    EXPECT_EQ(d.Image()->Bitmap().Pixel(0, 0), 0xFFFFFFFFu);
}

// --- through the editor ------------------------------------------------------------------

using DrawObjectCommand = EditorTest;

TEST_F(DrawObjectCommand, OkDrawsTheObjectsAndCancelKeepsPictureAndUndoCount) {
    ASSERT_TRUE(w_->Action("ActDrawObject")->isEnabled());
    const TSceneBitmap original = Picture(64, 48, 0xFF336699u);
    w_->LoadDocument(original, true);
    const int undo = w_->UndoCount();
    WhenModal<TfrmSpecialObj>([&](TfrmSpecialObj& d) {
        EXPECT_EQ(d.Image()->Bitmap().Width(), 64);
        d.AddObject(TDrawKind::Rectangle)->SetBounds(8, 8, 16, 16);
        d.reject();
    });
    w_->Action("ActDrawObject")->trigger();
    EXPECT_EQ(w_->UndoCount(), undo);
    EXPECT_EQ(w_->RootBitmap().Image(), original.Image());

    WhenModal<TfrmSpecialObj>([&](TfrmSpecialObj& d) {
        d.AddObject(TDrawKind::Rectangle)->SetBounds(8, 8, 16, 16);
        d.accept();
    });
    w_->Action("ActDrawObject")->trigger();
    EXPECT_EQ(w_->UndoCount(), undo + 1);
    EXPECT_EQ(w_->RootBitmap().Pixel(2, 2), original.Pixel(2, 2));
    EXPECT_NE(w_->RootBitmap().Pixel(16, 16), original.Pixel(16, 16));
    w_->Action("ActUndo")->trigger();
    EXPECT_EQ(w_->RootBitmap().Image(), original.Image());
}

} // namespace

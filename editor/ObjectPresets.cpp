/*
 * Builds the static table of object presets behind the Add commands. Small factory helpers make
 * plain shapes, blur boxes, the default text, the arrow and path-based speech bubbles with fixed
 * sizes and colours. Each table row pairs an action name with one factory, plus an optional
 * placement range and canvas-fit flag. FindObjectPreset scans that table linearly by name.
 */
#include "ObjectPresets.h"

#include "DebugLog.h"
#include "Language.h"
#include "Resources.h"
#include "SceneShapes.h"

#include <optional>
#include <string>

namespace pixmora {

namespace {

constexpr TColor32 kRed = 0xFFFF0000u;
constexpr TColor32 kBubbleStroke = 0xC8545454u;
constexpr TColor32 kWhite = 0xFFFFFFFFu;
constexpr TColor32 kClearWhite = 0x00FFFFFFu;
// A stroke brush of style None, given to the blur shapes and the text so they get no outline of
// their own.
const TSceneBrush kNoStroke{TBrushStyle::None, kRed, nullptr};

template <class T>
std::unique_ptr<TSceneObject> Shape(double w, double h, double thickness, TColor32 stroke,
                                    std::optional<TColor32> fill = std::nullopt) {
    auto s = std::make_unique<T>();
    // Without a fill argument the shape keeps the fill its class starts with; the line preset
    // passes none.
    if (fill) s->SetFillColor(*fill);
    s->SetStrokeColor(stroke);
    s->SetStrokeThickness(thickness);
    s->SetSize(w, h);
    return s;
}

// Every blur shape starts at 200 x 80 with softness 0.3; only the class differs between the
// rectangle and the rounded box.
template <class T> std::unique_ptr<TSceneObject> BlurShape() {
    auto b = std::make_unique<T>();
    b->SetStroke(kNoStroke);
    b->SetStrokeThickness(2);
    b->SetSize(200, 80);
    b->SetSoftness(0.3);
    return b;
}

std::unique_ptr<TSceneObject> Text() {
    auto t = std::make_unique<TTextObject>();
    t->SetFillColor(kRed);
    t->SetStroke(kNoStroke);
    t->SetStrokeThickness(2);
    t->SetSize(200, 80);
    t->SetFontFamily("Tahoma");
    t->SetFontSize(11);
    t->SetFontStyle(fsBold);
    t->SetAlign(TTextAlign::Center, TTextAlign::Center);
    t->SetWordWrap(true);
    t->SetText(lang::STR_NEW_ADD_TEXT);
    return t;
}

std::unique_ptr<TSceneObject> Arrow() {
    auto a = std::make_unique<TArrowObject>();
    a->SetStrokeColor(kRed);
    a->SetStrokeThickness(8);
    a->SetSize(200, 20);
    a->SetRotation(30);
    a->SetEndCapSize(20);
    return a;
}

// A speech bubble from its path resource, stretched over its box.
std::function<std::unique_ptr<TSceneObject>()> Bubble(const char* resource, double w, double h) {
    // Captures the resource name and size by value, so the factory can run later, once per Add
    // command, and reads the path resource each time it runs.
    return [=] {
        auto p = std::make_unique<TPathObject>();
        std::string data;
        // A missing resource leaves data empty and the same SetPathData call runs on it; any
        // failure is only logged, and the object is still styled and returned.
        if (auto bytes = FindResource(resource, "txt"))
            data.assign(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        std::string error;
        if (!p->SetPathData(data, &error))
            DebugLog(std::string("Speech bubble ") + resource + " not drawn: " + error);
        p->SetWrap(TContentWrap::Stretch);
        p->SetFillColor(kWhite);
        p->SetStrokeColor(kBubbleStroke);
        p->SetStrokeThickness(2);
        p->SetSize(w, h);
        return p;
    };
}

} // namespace

const std::vector<TObjectPreset>& ObjectPresets() {
    // A function-local static is built on the first call and lives for the rest of the run, so the
    // pointers FindObjectPreset returns stay valid. Rows with two fields use placeRange 50 and
    // fitCanvas true; the rect and star bubbles leave the canvas size as it is.
    static const std::vector<TObjectPreset> presets = {
        {"ActAddText", Text},
        {"ActAddBlurRectangle", BlurShape<TBlurRectangleObject>},
        {"ActAddBlurRound", BlurShape<TBlurRoundRectObject>},
        {"ActAddRect", [] { return Shape<TRectangleObject>(200, 80, 5, kRed, kClearWhite); }},
        {"ActAddCircle", [] { return Shape<TEllipseObject>(200, 70, 5, kRed, kClearWhite); }},
        {"ActAddLine", [] { return Shape<TLineObject>(200, 40, 3, kRed); }},
        {"ActAddArrow", Arrow, 100},
        {"ActAddRoundPop", Bubble("QRX_POP1", 200, 140), 150},
        {"ActAddRectPop", Bubble("QRX_SPEAKPOP", 200, 200), 150, false},
        {"ActAddCloudPop", Bubble("QRX_POP2", 200, 200), 150},
        {"ActAddStarPop", Bubble("QRX_STARPOP", 200, 200), 150, false},
    };
    return presets;
}

const TObjectPreset* FindObjectPreset(std::string_view action) {
    for (const TObjectPreset& p : ObjectPresets())
        if (action == p.action) return &p;
    return nullptr;
}

} // namespace pixmora

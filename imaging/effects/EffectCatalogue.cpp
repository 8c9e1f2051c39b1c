#include "EffectCatalogue.h"

#include "AssetPacks.h"
#include "Recipes.h"

#include <functional>
#include <memory>
#include <unordered_map>

namespace pixmora {

using namespace recipe;

namespace {

// Recipes that overlay a frame mask load it for the run and free it afterwards; without
// the mask they run without it.
void WithMask(Img& w, const char* resource, void (*look)(Img&, const Img*)) {
    std::unique_ptr<TBitmap32> mask = LoadPngResource(resource);
    look(w, mask.get());
}

using Recipe = std::function<void(Img&)>;

const std::unordered_map<std::string, Recipe>& RecipeTable() {
    static const std::unordered_map<std::string, Recipe> table = {
        {"Apply Canvas", [](Img& w) { ApplyCanvas(w); }},
        {"Blue Breeze", [](Img& w) { BlueBreeze(w); }},
        {"Blue Night", [](Img& w) { BlueNight(w); }},
        {"Brannan", [](Img& w) { Brannan(w); }},
        {"Broken Camera", [](Img& w) { BrokenCamera(w); }},
        {"Closer Black-White", [](Img& w) { CloserBlackWhite(w); }},
        {"Coffee", [](Img& w) { Coffee(w); }},
        {"Cold Colors", [](Img& w) { ColdColors(w); }},
        {"Color Emboss", [](Img& w) { ColorEmboss(w); }},
        {"Copper", [](Img& w) { Copper(w); }},
        {"Cross Processging2", [](Img& w) { CrossProcessing2(w); }},
        {"Cross Processging", [](Img& w) { CrossProcessing(w); }},
        {"Dark Magic", [](Img& w) { DarkMagic(w); }},
        {"Earlbird", [](Img& w) { Earlbird(w); }},
        {"Foliage", [](Img& w) { Foliage(w); }},
        {"Frost Bite", [](Img& w) { FrostBite(w); }},
        {"gotham", [](Img& w) { Gotham(w, 20, 0xFF000000); }},
        {"Green Night", [](Img& w) { GreenNight(w); }},
        {"Happy Tone", [](Img& w) { HappyTone(w); }},
        {"Hard Love", [](Img& w) { HardLove(w); }},
        {"H-Random Color Band", [](Img& w) { HRandomColorBand(w, 100); }},
        {"In Fection", [](Img& w) { InFection(w); }},
        {"In Front Light", [](Img& w) { InFrontLight(w); }},
        {"Inkwell", [](Img& w) { Inkwell(w); }},
        {"kelvin", [](Img& w) { WithMask(w, "QRX_MASK2", Kelvin); }},
        {"Lomo", [](Img& w) { Lomo(w); }},
        {"Missing Mile", [](Img& w) { MissingMile(w); }},
        {"Nashville", [](Img& w) { WithMask(w, "QRX_MASK3", Nashville); }},
        {"Overall Mood Happyness", [](Img& w) { Curves(w, "OverallMoodHappyness"); }},
        {"Overall Mood Sadness", [](Img& w) { Curves(w, "OverallMoodSadness"); }},
        {"Polaroid", [](Img& w) { Polaroid(w, 0xFF000032); }},
        {"Polka Dot", [](Img& w) { PolkaDot(w); }},
        {"Purple Summer", [](Img& w) { PurpleSummer(w); }},
        {"Rainbow", [](Img& w) { Rainbow(w); }},
        {"Retro Feeling-Burned", [](Img& w) { Curves(w, "RetroFeelingBurned"); }},
        {"Retro Feeling-Dodged", [](Img& w) { Curves(w, "RetroFeelingDodged"); }},
        {"Semi Vintage Red", [](Img& w) { SemiVintageRed(w); }},
        {"Sea Tuneup", [](Img& w) { SeaTuneup(w); }},
        {"Sky Enhancer", [](Img& w) { SkyEnhancer(w); }},
        {"Soft Elegance", [](Img& w) { SoftElegance(w); }},
        {"Soft Love", [](Img& w) { SoftLove(w); }},
        {"Smart Sepia", [](Img& w) { SmartSepia(w); }},
        {"Smart Cold", [](Img& w) { SmartCold(w); }},
        {"Sundown", [](Img& w) { Sundown(w); }},
        {"Sunlight", [](Img& w) { Sunlight(w); }},
        {"Sunshine Beach", [](Img& w) { WithMask(w, "QRX_MASK2", SunshineBeach); }},
        {"Toaster", [](Img& w) { Toaster(w); }},
        {"V-Random Color Band", [](Img& w) { VRandomColorBand(w, 100); }},
        {"Water Exposure", [](Img& w) { WaterExposure(w); }},
        {"XProll", [](Img& w) { XProll(w); }},
        {"Yellow Burst", [](Img& w) { YellowBurst(w); }},
    };
    return table;
}

} // namespace

const std::vector<std::string>& EffectCatalogue() {
    static const std::vector<std::string> names = {
        "Apply Canvas",
        "Apply Image",
        "ArgentaFilter1",
        "ArgentaFilter2",
        "ArgentaFilter3",
        "AureaFilter",
        "Blue Breeze",
        "Blue Night",
        "Brannan",
        "Broken Camera",
        "Cartoon",
        "Closer Black-White",
        "Coffee",
        "Cold Colors",
        "Color Emboss",
        "Color Sketch",
        "ColorfulGlowFilter",
        "ContrastDesatFilter1",
        "ContrastDesatFilter2",
        "ContrastDesatFilter3",
        "ContrastFilter1",
        "Copper",
        "Cross Processging2",
        "Cross Processging",
        "Diabolical",
        "Dark Magic",
        "Earlbird",
        "ExtremeVintageFilter1",
        "ExtremeVintageFilter2",
        "ExtremeVintageFilter3",
        "FashionMagFilter3",
        "Foliage",
        "Frost Bite",
        "gotham",
        "GhostGlowFilter",
        "Green Night",
        "Happy Tone",
        "Hard Love",
        "HDR Heavy",
        "HDR Normal",
        "H-Random Color Band",
        "In Fection",
        "In Front Light",
        "Inkwell",
        "kelvin",
        "Lomo",
        "LumaFilter",
        "MagicFilter",
        "Missing Mile",
        "Mono Emboss",
        "Mono Sketch",
        "Nashville",
        "Night Film",
        "Old Photo",
        "OldSchoolFilter1",
        "OldSchoolFilter2",
        "OldSchoolFilter3",
        "Overall Mood Happyness",
        "Overall Mood Sadness",
        "Pencil",
        "Polaroid",
        "Polka Dot",
        "PsychoFilter1",
        "PsychoFilter2",
        "PsychoFilter3",
        "Purple Summer",
        "Rainbow",
        "Regressive Noise",
        "Retro Feeling-Burned",
        "Retro Feeling-Dodged",
        "Semi Vintage Red",
        "Sea Tuneup",
        "Sky Enhancer",
        "Soft Elegance",
        "Soft Love",
        "SmartBlackWhiteFilter1",
        "SmartBlackWhiteFilter2",
        "SmartBlackWhiteFilter3",
        "Smart Sepia",
        "Smart Cold",
        "StreamFilter",
        "Sundown",
        "Sunlight",
        "Sunshine Beach",
        "Toaster",
        "V-Random Color Band",
        "Water Exposure",
        "XProll",
        "Yellow Burst",
        "LodFilter",
        "DarkVintageFilter",
        "CopperFilter2",
        "DarkFilter",
        "DarkFilter2",
        "DarkerHueFilter",
        "OldTonesFilter",
        "VintageFilter1",
        "VintageFilter2",
        "VintageFilter3",
        "YellowBreezeFilter",
        "SoftPastelFilter",
        "BlossomFilter1",
        "BlossomFilter2",
        "BlossomFilter3",
        "BlossomFilter4",
        "BlossomFilter5",
        "FishEyeFilter",
        "PaleFilter",
        "ShareefFilter",
        "EraseEveryOtherRowFilter",
        "EraseEveryOtherColumnFilter",
        "ColorfulCandyFilter",
        "RedBluePossessionFilter",
        "GreenVibeFilter",
        "WarmAutumnFilter",
        "ColdAutumnFilter",
        "DisturbanceFilter",
        "DreamyCreamyFilter",
        "BloatFilter",
        "ShrinkFilter",
        "MeltFilter",
        "ColorfulFilter",
        "BumpmapFilter",
        "GlowFilter",
        "SweetMemoryFilter",
        "WeddingFilter1",
        "WeddingFilter2",
        "WeddingFilter3",
    };
    return names;
}

bool EffectHasRecipe(const std::string& name) {
    return RecipeTable().count(name) > 0;
}

TBitmap32 ApplyEffectByName(const TBitmap32& picture, const std::string& name) {
    TBitmap32 copy = picture;
    auto it = RecipeTable().find(name);
    if (it != RecipeTable().end()) it->second(copy);
    // The result is a 24-bit picture: alpha is dropped.
    for (size_t i = 0; i < copy.PixelCount(); ++i)
        copy.Bits()[i] |= 0xFF000000u;
    return copy;
}

} // namespace pixmora

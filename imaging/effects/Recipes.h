#pragma once
// The recipes of the named looks, one function each (see Recipes.cpp).
#include "RecipeSteps.h"

namespace pixmora::recipe {

void ApplyCanvas(Img& w);
void BlueBreeze(Img& w);
void BlueNight(Img& w);
void Brannan(Img& w);
void BrokenCamera(Img& w);
void InFrontLight(Img& w);
void CloserBlackWhite(Img& w);
void Coffee(Img& w);
void ColdColors(Img& w);
void ColorEmboss(Img& w);
void Copper(Img& w);
void CrossProcessing(Img& w);
void CrossProcessing2(Img& w);
void DarkMagic(Img& w);
void Earlbird(Img& w);
void Foliage(Img& w);
void FrostBite(Img& w);
void Gotham(Img& w, int border, TColor32 borderColour);
void GreenNight(Img& w);
void HRandomColorBand(Img& w, int amount);
void VRandomColorBand(Img& w, int amount);
void HappyTone(Img& w);
void HardLove(Img& w);
void InFection(Img& w);
void Inkwell(Img& w);
void Kelvin(Img& w, const Img* mask);
void Lomo(Img& w);
void MissingMile(Img& w);
void Nashville(Img& w, const Img* mask);
void Polaroid(Img& w, TColor32 exclusion);
void PolkaDot(Img& w);
void PurpleSummer(Img& w);
void Rainbow(Img& w);
void SeaTuneup(Img& w);
void SemiVintageRed(Img& w);
void SkyEnhancer(Img& w);
void SmartCold(Img& w);
void SmartSepia(Img& w);
void SoftElegance(Img& w);
void SoftLove(Img& w);
void Sundown(Img& w);
void Sunlight(Img& w);
void SunshineBeach(Img& w, const Img* mask);
void Toaster(Img& w);
void WaterExposure(Img& w);
void XProll(Img& w);
void YellowBurst(Img& w);

} // namespace pixmora::recipe

#pragma once
// The objects the Add commands put on the canvas, one row each: which command adds it,
// the object with its own values, where it lands and whether the canvas grows to it.
// The text comes from the language table when the command runs.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace pixmora {

class TSceneObject;

struct TObjectPreset {
    const char* action; // the command table's row ("ActAddRect")
    // The object at its size and with its colours, at position (0, 0).
    std::function<std::unique_ptr<TSceneObject>()> create;
    // The position is (random(n), random(n)), x first.
    int placeRange = 50;
    // Fit the canvas around the new object (otherwise it only repaints).
    bool fitCanvas = true;
};

const std::vector<TObjectPreset>& ObjectPresets();
// The row of an action name; null when there is none.
const TObjectPreset* FindObjectPreset(std::string_view action);

} // namespace pixmora

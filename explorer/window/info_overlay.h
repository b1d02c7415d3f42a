// The information overlay: five lines at the top left (computing time,
// iteration limit, colour mode, palette or grey scale, colour of the set) and
// the four bounds of the region at the middle of the edges they belong to.
// It is drawn into the picture itself, so it stays until the next rendering.
#pragma once

#include "orvel/core/string.h"

class MandelbrotView;

namespace fenlo {
class BasicWindow;
class Bitmap;
}  // namespace fenlo

struct OverlayTexts {
    orvel::STRING lines[5];
    // Bounds with 12 fractional digits, e.g. "-2.000000000000".
    orvel::STRING xMin;
    orvel::STRING xMax;
    orvel::STRING yMin;
    orvel::STRING yMax;
};

OverlayTexts makeOverlayTexts(const MandelbrotView &view, int elapsedMs);

// Draws the texts into picture (width x height pixels) through a memory
// device compatible with the window's: black on white lines in the stock
// fixed font, the bounds in a 12-pixel "Courier New", the real ones turned
// along the left and right edges.
void drawInfoOverlay(fenlo::BasicWindow &window, fenlo::Bitmap &picture, const OverlayTexts &texts, int width,
                     int height);

// One more line under the five, in the same font: what a command has to say
// about the picture it made (the minibrot key's period and size, or why it
// found none). Drawn into picture like the rest, so it stays until the next
// rendering.
void drawOverlayNote(fenlo::BasicWindow &window, fenlo::Bitmap &picture, const orvel::STRING &note);

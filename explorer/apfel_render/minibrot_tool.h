// apfel-render's minibrot modes: --find-minibrot prints the nearest minibrot
// of the view (period, nucleus in full precision, size and angle) and
// --dive DEPTH dives from the view to a target of that depth; with
// --write-view either writes the view it ends on (the minibrot framed, or the
// dive's target) as a ".Apfel" file, e.g. as a movie's target.
#pragma once

#include <ostream>

struct RenderRequest;
class MandelbrotView;

// Throws std::runtime_error with the message when nothing is found or the
// view file cannot be written.
void runMinibrotTool(const RenderRequest &request, const MandelbrotView &view, std::ostream &out);

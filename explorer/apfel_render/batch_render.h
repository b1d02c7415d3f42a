// The batch modes of the renderer: the frames of a zoom movie and the tiles of
// a poster, each picture written to its own file in an output folder. Runs are
// restartable: a picture whose files are already complete is skipped, and
// files appear under their final names only when whole (output_commit.h), so a
// killed or failed run is simply run again. Complete means what this run would
// write (output_stamp.h): a file left by a render of another view, size or
// colouring is rendered again, and the run says how many it replaced. One line
// per picture goes to out.
#pragma once

#include <ostream>
#include <string>

#include "explorer/apfel_render/options.h"

class MandelbrotView;

// "frame-%06d" + extension.
std::string frameFileName(int frame, const char *extension);

// Renders the selected frames of request.movie. Throws std::runtime_error,
// also when a frame range holds none of the movie's frames.
void renderMovieFrames(const RenderRequest &request, unsigned threads, std::ostream &out);

// Renders the selected keyframes of request.movie (keyframe_plan.h) with
// their counts, and the plan beside them. Throws std::runtime_error.
void renderMovieKeyframes(const RenderRequest &request, unsigned threads, std::ostream &out);

// Renders tile request.tileIndex of the picture of view at request's size.
// Throws std::runtime_error.
void renderPosterTile(const RenderRequest &request, const MandelbrotView &view, unsigned threads, std::ostream &out);

// Loads a view file (or a PNG carrying a view) for the batch modes; throws
// std::runtime_error naming the file when it holds no usable view.
MandelbrotView loadBatchView(const std::string &file);

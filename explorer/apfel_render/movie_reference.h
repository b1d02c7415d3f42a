// The one reference orbit of a deep zoom movie. Every frame of a zoom holds
// the point that stays in place, so one orbit of that point, iterated at the
// precision of the deepest frame up to the highest limit of any deep frame,
// serves every deep frame. Each task of a job array computes the same orbit
// from the movie alone, so a frame's counts do not depend on which task
// renders it, and a task computes it once for all its frames.
//
// The orbit carries no approximation table: a table must reach the frame's
// farthest pixel, and one that reached the shallowest frame's would lose its
// long blocks in the deepest frames. Each frame builds its own from the shared
// orbit (deepPictureOn), which takes far less than the frame.
#pragma once

#include <memory>

class DeepPicture;
class MoviePath;

// Null when no frame of path is deep. std::bad_alloc when the orbit does not
// fit.
std::shared_ptr<const DeepPicture> movieReference(const MoviePath &path);

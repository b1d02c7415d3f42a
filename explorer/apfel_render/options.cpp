// Parsing of the renderer's command line. Numbers are read strictly and
// without regard to the locale, so "1e3x5" or "12abc" are refused rather than
// half read.
#include "explorer/apfel_render/options.h"

#include <charconv>
#include <cmath>

#include "explorer/apfel_render/keyframe_plan.h"
#include "explorer/view/deep_parse.h"
#include "explorer/colour/palette.h"
#include "explorer/view/view.h"
#include "explorer/viewfile/shown_text.h"
#include "orvel/core/exceptions.h"
#include "orvel/core/numbers.h"

namespace {

// Turns the argument list into a RenderRequest in two steps: one loop reads the options into
// fields, then checks run on the finished request, so options that depend on each other may come
// in either order. Values pass through the Arguments cursor and the strict number readers, which
// report bad input by throwing UsageError. The minibrot and assembly modes leave early with checks
// of their own; pictures, movies, tiles and stitching go on to checkCombination. A separate
// function later lays the colouring options over a colouring that the caller supplies.
const char kUsage[] =
    "Usage: apfel-render [options] [VIEW.Apfel|PICTURE.png] -o PICTURE.png\n"
    "\n"
    "Renders a view of the Mandelbrot set to a PNG file, exactly as the explorer\n"
    "computes and colours it. The view comes from a \".Apfel\" view file or from a\n"
    "picture the explorer or this tool wrote (every such PNG carries its view), from\n"
    "the options below, or both (the options win); without either it is the initial\n"
    "view.\n"
    "\n"
    "Output:\n"
    "  -o, --output FILE      the PNG file to write (may be left out when\n"
    "                         --counts FILE.npy is given)\n"
    "  -s, --size WxH         picture size in pixels (default 800x600)\n"
    "  -t, --threads N        worker threads (default: one per processor;\n"
    "                         0 computes every row in the calling thread)\n"
    "      --overlay          draw the information overlay (off by default)\n"
    "      --progress         always show a progress bar on standard error\n"
    "      --no-progress      never show it (default: only on a terminal)\n"
    "      --kernel NAME      row kernel: pointwise, scalar, sse2, avx2 or avx512\n"
    "                         (default: the fastest this processor runs)\n"
    "\n"
    "View:\n"
    "      --view XMIN XMAX YMIN YMAX\n"
    "                         the region (strictly ordered; clamped to the home\n"
    "                         region -2..0.5 x -1.25..1.25); numbers with more\n"
    "                         digits than a double holds make a deep view\n"
    "      --limit N          iteration limit, 0 to 16777216\n"
    "      --mode M           colour mode: 0 Linear, 1 Square Root, other Log\n"
    "      --palette P        palette 0 to 12\n"
    "      --gray             grey scale instead of the palette\n"
    "      --center C         colour of the points of the set, 0 to 14\n"
    "\n"
    "Colourings that show depth (with the palette, mode and grey above):\n"
    "      --cyclic D         the palette repeats every D iterations (D > 0)\n"
    "      --phase P          shift the palette by the fraction P of a cycle\n"
    "      --auto-range       spread the palette over the values in the picture\n"
    "                         (by rank; movies and posters take one range from\n"
    "                         small previews of the whole)\n"
    "      --log-count        scale 64 ln(1 + count) instead of the count\n"
    "      --smooth           continuous escape values instead of counts\n"
    "      --distance-colour  darken the set's filaments by the distance estimate\n"
    "      --slope            light the smooth-count surface\n"
    "      --light A[,H]      light from A degrees (counter-clockwise from the\n"
    "                         right, default 45) at height H (default 1.5)\n"
    "\n"
    "Quality and raw data:\n"
    "      --supersample N    average N x N samples per pixel (1 to 16)\n"
    "      --counts [FILE.npy]\n"
    "                         also write the iteration counts as a NumPy array\n"
    "                         (int32, height x width); movies and tiles write\n"
    "                         them beside each picture, without FILE\n"
    "      --smooth-counts FILE.npy\n"
    "                         also write the continuous escape values (float32,\n"
    "                         height x width; the limit for points of the set)\n"
    "      --distance FILE.npy\n"
    "                         also write the distance estimates in pixels\n"
    "                         (float32; 0 for points of the set)\n"
    "\n"
    "Zoom movies (-o names the output folder; frame k is frame-%06d.png):\n"
    "      --movie [START] TARGET\n"
    "                         zoom from the view START (default: the initial view)\n"
    "                         to TARGET at a constant factor per frame\n"
    "      --frames N         number of frames (required with --movie but for\n"
    "                         --keyframes)\n"
    "      --frame-range A-B  render only frames A to B (counted from 0), or\n"
    "      --frame-range share:K/M\n"
    "                         only share K of M (0 <= K < M): frames k, k mod M = K\n"
    "                         Frames already complete in the folder are skipped.\n"
    "      --keyframes        render keyframe-%06d.png (and .npy), one per zoom\n"
    "                         factor of 2 at twice the size, instead of frames;\n"
    "                         --frame-range then selects keyframes\n"
    "      --assemble DIR     make the frames of the keyframe movie in DIR, into\n"
    "                         the folder named by -o, with --fps F and\n"
    "                         --seconds-per-doubling S (the zoom's constant speed)\n"
    "\n"
    "Posters (-o names the output folder; tile I is tile-RxC-%06d.png):\n"
    "      --tile R C I       render tile I (from 0, row by row) of an R x C grid\n"
    "                         over the picture of --size; skipped if complete\n"
    "      --stitch DIR       join the tiles in DIR into the PNG named by -o\n"
    "\n"
    "Minibrots (no picture; -o is not needed):\n"
    "      --find-minibrot    print the nearest minibrot of the view: period,\n"
    "                         nucleus in full precision, size and angle\n"
    "      --frame F          frame it at F times its size (default 4)\n"
    "      --dive DEPTH       from the view, find a minibrot, zoom beside it, and\n"
    "                         again, down to a view DEPTH across (e.g. 1e-100)\n"
    "      --write-view FILE  write the framed minibrot or the dive's target as\n"
    "                         a view file (a movie's TARGET, for instance)\n"
    "\n"
    "  -h, --help             show this text\n";

// Walks the arguments; every option value is taken through here.
class Arguments {
public:
    // Keeps a reference to the caller's vector, not a copy, and hands out references into it; the
    // vector must outlive this object and stay unchanged while it is read.
    explicit Arguments(const std::vector<std::string> &args) : args_(args) {}

    bool done() const { return next_ >= args_.size(); }
    // Does not test for the end itself: call it only after done() was false or one of the next...
    // tests was true. value() is the checked way in.
    const std::string &take() { return args_[next_++]; }

    // Whether the next argument is there and is not an option.
    bool nextIsValue() const { return !done() && !(args_[next_].size() > 1 && args_[next_][0] == '-'); }
    // Lets an option take an optional file name without swallowing what follows: after --counts,
    // "a.npy" matches, while "view.Apfel" is left for the loop to read as the view file. The
    // length test comes first because the subtraction in the comparison is unsigned and would wrap
    // for a shorter argument.
    bool nextEndsWith(const std::string &suffix) const {
        if (done() || args_[next_].size() < suffix.size())
            return false;
        return args_[next_].compare(args_[next_].size() - suffix.size(), suffix.size(), suffix) == 0;
    }

    // Takes the next argument even when it starts with a dash, since negative numbers such as
    // -0.73 are valid values. The option's name is needed only for the message.
    const std::string &value(const std::string &option) {
        if (done())
            throw UsageError("option " + option + " needs a value");
        return take();
    }

private:
    const std::vector<std::string> &args_;
    // Index of the next unread argument; only take() advances it, so looking ahead has no effect
    // on what is read.
    std::size_t next_ = 0;
};

// An argument as a message quotes it: cut and escaped, whatever it holds.
std::string quoted(const std::string &text) {
    return "\"" + shownText(text, HighBytes::escape) + "\"";
}

// Reads an integer within low..high, both ends included. The parser's result is 32 bits wide, so a
// number beyond that range is reported by its exceptions and a smaller one outside low..high by
// the comparison at the end; in both cases the message names the allowed range.
std::int64_t integerIn(const std::string &text, const std::string &option, std::int64_t low, std::int64_t high) {
    const std::string range = "between " + std::to_string(low) + " and " + std::to_string(high);
    std::int32_t value = 0;
    try {
        value = orvel::parseInteger(text.c_str());
    } catch (const orvel::IntegerOverflowError &) {
        throw UsageError("option " + option + ": " + quoted(text) + " is out of range (" + range + ")");
    } catch (const orvel::IntegerUnderflowError &) {
        throw UsageError("option " + option + ": " + quoted(text) + " is out of range (" + range + ")");
    } catch (const orvel::LibraryException &) {
        // Reached by the library errors that the two handlers above did not take, so the order of
        // the handlers decides between "out of range" and "needs an integer".
        throw UsageError("option " + option + " needs an integer, not " + quoted(text));
    }
    if (value < low || value > high)
        throw UsageError("option " + option + " must be " + range + ", not " + shownText(text, HighBytes::escape));
    return value;
}

// The nearest double to the text (from_chars rounds correctly and ignores the
// locale), so that "--view -0.73 ..." means exactly the double -0.73.
// A bound of a deep view close to 0 may lie below the doubles (1e-1000 wide
// round the origin): its double is then the nearest one, 0 or subnormal.
double real(const std::string &text, const std::string &option) {
    double value = 0.0;
    const char *end = text.data() + text.size();
    // On success ptr marks where reading stopped, and it must be the end of the text: for "12abc"
    // it stops at the a, and the text is refused below. A leading plus sign is not accepted by
    // from_chars either.
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    if (!text.empty() && result.ec == std::errc::result_out_of_range && result.ptr == end) {
        // from_chars reports the same error for too large and too small, so the precise value
        // tells them apart: 1e-1000 is below 1 and becomes the double 0, while 1e999 fails this
        // test and goes on to the range error.
        if (const auto precise = parseDeepReal(text); precise && abs(*precise) < 1)
            return static_cast<double>(*precise);
    }
    if (!text.empty() && result.ec == std::errc::result_out_of_range && result.ptr == end)
        throw UsageError("option " + option + ": " + quoted(text) +
                         " is out of range (a bound lies between -2 and 0.5, or -1.25 and 1.25)");
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        throw UsageError("option " + option + " needs a number, not " + quoted(text));
    // Needed because from_chars accepts the words "inf" and "nan" as numbers. Callers can
    // therefore compare the result with limits without thinking of NaN.
    if (!std::isfinite(value))
        throw UsageError("option " + option + " needs a finite number, not " + quoted(text));
    return value;
}

// The order test, in full precision where the doubles of a deep region meet.
bool ordered(const Region &region, const std::array<std::string, 4> &text) {
    // The doubles alone can settle the answer when they are strictly ordered, because rounding to
    // the nearest double never reverses two numbers. Only equal or reversed doubles need the
    // texts.
    if (region.xMin < region.xMax && region.yMin < region.yMax)
        return true;
    // Both axes are compared again from the text, even if just one failed above. The bounds 0.1
    // and 0.1000000000000000000001 round to the same double but are ordered here. A text that does
    // not parse makes the region count as unordered.
    const auto xMin = parseDeepReal(text[0]), xMax = parseDeepReal(text[1]);
    const auto yMin = parseDeepReal(text[2]), yMax = parseDeepReal(text[3]);
    return xMin && xMax && yMin && yMax && *xMin < *xMax && *yMin < *yMax;
}

// A finite number within low..high.
double realIn(const std::string &text, const std::string &option, double low, double high) {
    // Both limits are included. NaN cannot slip through the two comparisons below, as real() has
    // refused it.
    const double value = real(text, option);
    if (value < low || value > high)
        throw UsageError("option " + option + " must be between " + std::to_string(low) + " and " +
                         std::to_string(high) + ", not " + text);
    return value;
}

void parseLight(const std::string &text, RenderRequest &request) {
    // Splits A[,H] at the first comma. "30,2" sets the angle to 30 and the height to 2; "30" has
    // no comma, so substr takes the whole text and the height stays as it was. "30," leaves an
    // empty height, which real() refuses.
    const std::size_t comma = text.find(',');
    request.lightAngle = realIn(text.substr(0, comma), "--light", -360.0, 360.0);
    if (comma != std::string::npos)
        request.lightHeight = realIn(text.substr(comma + 1), "--light", 0.0, 100.0);
}

void parseSize(const std::string &text, RenderRequest &request) {
    // Splits at the first x, and both sides must hold something: in "800x600" it is at index 3,
    // giving 800 and 600. With a second x the rest goes to the height's number reader as one text.
    const std::size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 == text.size())
        throw UsageError("option --size needs WIDTHxHEIGHT, not " + quoted(text));
    // Each side may be up to 1048576 pixels. That keeps a side well inside an int, but not the
    // product of the two, which checkPictureSize forms in 64 bits and limits.
    request.width = static_cast<int>(integerIn(text.substr(0, x), "--size", 1, 1 << 20));
    request.height = static_cast<int>(integerIn(text.substr(x + 1), "--size", 1, 1 << 20));
}

// The picture held in memory is the tile, not the poster: only that is limited.
void checkPictureSize(const RenderRequest &request) {
    // Widened before multiplying: two sides of 2^20 give 2^40 pixels, far more than an int holds.
    std::int64_t pixels = static_cast<std::int64_t>(request.width) * request.height;
    std::string what = "picture size " + std::to_string(request.width) + "x" + std::to_string(request.height);
    if (request.tileGrid) {
        // More rows than pixel rows, or more columns than pixel columns, would leave some tile
        // without pixels: 3 rows over a height of 2, for example. This runs before tileArea, so
        // the division into tiles always has at least one pixel for each row and column.
        if (request.tileGrid->rows > request.height || request.tileGrid->columns > request.width)
            throw UsageError("a " + std::to_string(request.tileGrid->rows) + " x " +
                             std::to_string(request.tileGrid->columns) + " grid has empty tiles in a picture of " +
                             std::to_string(request.width) + "x" + std::to_string(request.height));
        // The index was checked against this grid's count when --tile was read, so it names an
        // existing tile. Its area then replaces the whole picture's in the test and in the
        // message.
        const PictureArea area = tileArea(*request.tileGrid, request.tileIndex, request.width, request.height);
        pixels = static_cast<std::int64_t>(area.width) * area.height;
        what = "tile size " + std::to_string(area.width) + "x" + std::to_string(area.height);
    }
    if (pixels > kMaxRenderPixels)
        throw UsageError(what + " is too large (at most " + std::to_string(kMaxRenderPixels) + " pixels)");
}

void checkKeyframeOptions(const RenderRequest &request) {
    if (request.keyframes && !request.movie)
        throw UsageError("--keyframes needs --movie");
    // Zero stands for "not given", as --frames itself accepts nothing below 1.
    if (request.keyframes && request.frames != 0)
        throw UsageError("--keyframes takes no --frames: there is one keyframe per zoom factor of 2, and "
                         "--assemble chooses the frames");
    // Tests the value and not whether the option was used, so an explicit --supersample 1 passes.
    if (request.keyframes && request.supersample != 1)
        throw UsageError("--keyframes renders keyframes at twice the frame size already; it takes no --supersample");
    // The scale applies to both sides and so counts twice in the pixel number. This is a stricter
    // limit than checkPictureSize sets, which looks at the frame size and not at the enlarged
    // keyframe.
    if (request.keyframes && static_cast<std::int64_t>(request.width) * request.height * kKeyframeScale *
                                     kKeyframeScale > kMaxRenderPixels)
        throw UsageError("keyframes of twice " + std::to_string(request.width) + "x" +
                         std::to_string(request.height) + " are too large (at most " +
                         std::to_string(kMaxRenderPixels) + " pixels)");
    // Assembly requests return from the parser before this check, so a speed option found here has
    // no mode to use it.
    if (request.fps != 0 || request.secondsPerDoubling != 0)
        throw UsageError("--fps and --seconds-per-doubling need --assemble");
}

// The assembly takes everything from the keyframe folder.
void checkAssembly(const RenderRequest &request, bool viewGiven, bool rangeGiven) {
    // Any option that chooses a view, a mode or a set of frames is refused here instead of being
    // ignored. The two flags tell whether --view and --frame-range were given.
    if (request.movie || request.tileGrid || !request.stitchFolder.empty() || request.keyframes ||
        request.frames != 0 || rangeGiven || viewGiven || !request.viewFile.empty() || request.counts ||
        request.supersample != 1 || request.overlay)
        throw UsageError("--assemble takes the movie from its keyframes; it takes only -o, --fps, "
                         "--seconds-per-doubling and --threads");
    if (request.outputFile.empty())
        throw UsageError("no output folder given (-o FOLDER) for the frames of --assemble");
    // Zero means the option was not given: the accepted values start at 0.01, so no valid value is
    // mistaken for a missing one.
    if (request.fps == 0 || request.secondsPerDoubling == 0)
        throw UsageError("--assemble needs --fps F and --seconds-per-doubling S");
}

// Checks that the options fit together once all are known.
void checkCombination(RenderRequest &request, bool viewGiven, bool rangeGiven) {
    // Counts the modes that are switched on, so that one test covers each pair and all three
    // together. A plain picture gives 0.
    const int modes = (request.movie ? 1 : 0) + (request.tileGrid ? 1 : 0) + (request.stitchFolder.empty() ? 0 : 1);
    if (modes > 1)
        throw UsageError("--movie, --tile and --stitch cannot be combined");
    // Keyframe movies are let through without a frame number because their number of pictures
    // follows from the zoom, and checkKeyframeOptions refuses --frames for them.
    if (request.movie && !request.keyframes && request.frames == 0)
        throw UsageError("--movie needs --frames N");
    // The flag is needed for the range because --frame-range may select anything, whereas a given
    // --frames is never 0.
    if (!request.movie && (request.frames != 0 || rangeGiven))
        throw UsageError("--frames and --frame-range need --movie");
    if (request.movie && (viewGiven || !request.viewFile.empty()))
        throw UsageError("--movie takes its views as START and TARGET, not from --view or a view file");
    if ((request.movie || request.tileGrid) && request.overlay)
        throw UsageError("--overlay shows the computing time, which differs from run to run; it cannot be used "
                         "with --movie or --tile");
    // A file name is stored only when the argument after --counts ends in .npy. One name cannot
    // serve many pictures, so movies and tiles refuse it here, while the next check demands it for
    // a single picture.
    if ((request.movie || request.tileGrid) && !request.countsFile.empty())
        throw UsageError("--counts takes no file name with --movie or --tile (the counts go beside each picture)");
    if (!request.movie && !request.tileGrid && request.counts && request.countsFile.empty())
        throw UsageError("--counts needs a file name (FILE.npy) for a single picture");
    if ((request.movie || request.tileGrid) && (!request.smoothFile.empty() || !request.distanceFile.empty()))
        throw UsageError("--smooth-counts and --distance write one picture's values; they cannot be used with "
                         "--movie or --tile");
    // Counts and samples are made while tiles are rendered, so joining finished tiles has no use
    // for either option.
    if (!request.stitchFolder.empty() && (request.counts || request.supersample != 1))
        throw UsageError("--stitch only joins tiles; give --counts and --supersample when rendering them");
    // Keyframe rules come before the general size limit, so a keyframe movie that is too large is
    // first reported with its doubled size in mind.
    checkKeyframeOptions(request);
    checkPictureSize(request);
}

} // namespace

// Reads all arguments before it judges how they fit together; the only errors thrown inside the
// loop concern a single option, its value or a second view file. Most options simply overwrite
// their field, so the last use of a repeated option wins. Failures leave as UsageError and no
// partly filled request reaches the caller.
RenderRequest parseRenderArguments(const std::vector<std::string> &args) {
    RenderRequest request;
    bool viewGiven = false, rangeGiven = false;
    Arguments in(args);
    while (!in.done()) {
        // A reference into args, so it still names the option after in.value() has moved on to the
        // following arguments.
        const std::string &arg = in.take();
        if (arg == "-h" || arg == "--help") {
            // The loop goes on after this, so a bad option further along is still an error even
            // when help was asked for.
            request.help = true;
        } else if (arg == "-o" || arg == "--output") {
            request.outputFile = in.value(arg);
            if (request.outputFile.empty())
                throw UsageError("option " + arg + " needs a file name");
        } else if (arg == "-s" || arg == "--size") {
            parseSize(in.value(arg), request);
        } else if (arg == "-t" || arg == "--threads") {
            request.threads = static_cast<unsigned>(integerIn(in.value(arg), arg, 0, 256));
        } else if (arg == "--overlay") {
            request.overlay = true;
        } else if (arg == "--progress") {
            request.progress = ProgressMode::on;
        } else if (arg == "--no-progress") {
            request.progress = ProgressMode::off;
        } else if (arg == "--kernel") {
            const std::string &name = in.value(arg);
            RowKernel kernel;
            // The name is looked up into a local variable, and the request is changed only when
            // the lookup succeeds.
            if (!rowKernelFromName(name.c_str(), kernel))
                throw UsageError("unknown kernel " + quoted(name) + " (pointwise, scalar, sse2, avx2 or avx512)");
            request.kernel = kernel;
        } else if (arg == "--view") {
            Region region;
            // Points at the fields in the order in which the user types them: both x bounds, then
            // both y bounds.
            double *bounds[4] = {&region.xMin, &region.xMax, &region.yMin, &region.yMax};
            for (int i = 0; i < 4; ++i) {
                // The text is kept beside the double because digits beyond a double's precision
                // survive only there; the order test below depends on them for deep views.
                request.regionText[i] = in.value(arg);
                *bounds[i] = real(request.regionText[i], arg);
            }
            if (!ordered(region, request.regionText))
                throw UsageError("option --view needs XMIN < XMAX and YMIN < YMAX");
            request.region = region;
            viewGiven = true;
        } else if (arg == "--limit") {
            request.maxIterations = static_cast<int>(integerIn(in.value(arg), arg, 0, kMaxIterationsCap));
        } else if (arg == "--mode") {
            // Every 32-bit integer is accepted, since any mode other than 0 and 1 means Log.
            request.colorMode = static_cast<int>(integerIn(in.value(arg), arg, INT32_MIN, INT32_MAX));
        } else if (arg == "--palette") {
            request.paletteIndex = static_cast<std::uint64_t>(integerIn(in.value(arg), arg, 0, kPaletteCount - 1));
        } else if (arg == "--center") {
            request.centerColor =
                static_cast<std::uint64_t>(integerIn(in.value(arg), arg, 0, kCenterColorCount - 1));
        } else if (arg == "--gray") {
            request.gray = true;
        } else if (arg == "--cyclic") {
            // Sets the cycle length and switches the scale to cyclic together. The lower limit of
            // 1e-6 keeps the length above zero.
            request.density = realIn(in.value(arg), arg, 1e-6, 1e9);
            request.scale = ColourScale::cyclic;
        } else if (arg == "--phase") {
            request.phase = realIn(in.value(arg), arg, -1e6, 1e6);
        } else if (arg == "--auto-range") {
            // Writes the same field as --cyclic, so whichever of the two comes later decides the
            // scale; a density given earlier stays in the request.
            request.scale = ColourScale::automatic;
        } else if (arg == "--log-count") {
            request.logCount = true;
        } else if (arg == "--smooth") {
            request.smooth = true;
        } else if (arg == "--distance-colour") {
            request.distanceColour = true;
        } else if (arg == "--slope") {
            request.slope = true;
        } else if (arg == "--light") {
            parseLight(in.value(arg), request);
        } else if (arg == "--smooth-counts" || arg == "--distance") {
            // One branch serves both options: the reference selects the field, and the value and
            // the empty-name test are shared.
            std::string &file = arg == "--distance" ? request.distanceFile : request.smoothFile;
            file = in.value(arg);
            if (file.empty())
                throw UsageError("option " + arg + " needs a file name (FILE.npy)");
        } else if (arg == "--supersample") {
            request.supersample = static_cast<int>(integerIn(in.value(arg), arg, 1, kMaxSamples));
        } else if (arg == "--counts") {
            request.counts = true;
            // Without a name only the counts flag is set, which is the form that movies and tiles
            // need. Whether the name was required is decided in checkCombination, when the mode is
            // known.
            if (in.nextEndsWith(".npy"))
                request.countsFile = in.take();
        } else if (arg == "--movie") {
            RenderRequest::Movie movie;
            // The first name is taken as the target, because START is optional. If another value
            // follows, the first moves to the start and the second becomes the target: "--movie
            // a.Apfel b.Apfel" zooms from a to b, "--movie b.Apfel" only names the target.
            movie.targetFile = in.value(arg);
            if (in.nextIsValue()) {
                movie.startFile = movie.targetFile;
                movie.targetFile = in.take();
            }
            request.movie = movie;
        } else if (arg == "--frames") {
            request.frames = static_cast<int>(integerIn(in.value(arg), arg, 1, kMaxFrames));
        } else if (arg == "--frame-range") {
            try {
                // The selection parser reports errors as std::invalid_argument; they are rethrown
                // with the same message as UsageError, the type used for the other errors here.
                request.frameRange = parseFrameSelection(in.value(arg));
            } catch (const std::invalid_argument &e) {
                throw UsageError(e.what());
            }
            rangeGiven = true;
        } else if (arg == "--keyframes") {
            request.keyframes = true;
        } else if (arg == "--assemble") {
            request.assembleFolder = in.value(arg);
            if (request.assembleFolder.empty())
                throw UsageError("option --assemble needs a folder");
        } else if (arg == "--fps" || arg == "--seconds-per-doubling") {
            const std::string &text = in.value(arg);
            const double value = real(text, arg);
            // The limits are included, and the lower one also keeps 0 free to mean "not given" in
            // the later checks. The conditional below yields the field itself, so one assignment
            // serves both options.
            if (!(value >= 0.01 && value <= 10000))
                throw UsageError("option " + arg + " must be between 0.01 and 10000, not " + text);
            (arg == "--fps" ? request.fps : request.secondsPerDoubling) = value;
        } else if (arg == "--tile") {
            TileGrid grid;
            grid.rows = static_cast<int>(integerIn(in.value(arg), arg, 1, kMaxTileSide));
            grid.columns = static_cast<int>(integerIn(in.value(arg), arg, 1, kMaxTileSide));
            request.tileIndex = static_cast<int>(integerIn(in.value(arg), arg, 0, grid.count() - 1));
            request.tileGrid = grid;
        } else if (arg == "--stitch") {
            request.stitchFolder = in.value(arg);
            if (request.stitchFolder.empty())
                throw UsageError("option --stitch needs a folder");
        } else if (arg == "--find-minibrot") {
            request.findMinibrot = true;
        } else if (arg == "--dive") {
            request.diveDepth = in.value(arg);
            // Parsed only to check it; the request keeps the text, so a depth such as 1e-1000,
            // which no double can hold, is not lost. Both 0 and 1 are excluded.
            const auto depth = parseDeepReal(request.diveDepth);
            if (!depth || !(*depth > 0) || !(*depth < 1))
                throw UsageError("option --dive needs a depth between 0 and 1, not \"" + request.diveDepth + "\"");
        } else if (arg == "--write-view") {
            request.writeView = in.value(arg);
            if (request.writeView.empty())
                throw UsageError("option --write-view needs a file name");
        } else if (arg == "--frame") {
            const std::string &text = in.value(arg);
            request.frameFactor = real(text, arg);
            // A factor of 1 is the smallest allowed, so the frame is never smaller than the
            // minibrot's size.
            if (!(request.frameFactor >= 1 && request.frameFactor <= 1e6))
                throw UsageError("option --frame must be between 1 and 1000000, not " + text);
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Stands after all known options, so what is left with a leading dash is a mistake and
            // not a file name. A lone "-" is too short for this test and is taken as a view file.
            throw UsageError("unknown option " + shownText(arg, HighBytes::escape));
        } else if (request.viewFile.empty()) {
            request.viewFile = arg;
        } else {
            throw UsageError("only one view file can be rendered, got \"" + request.viewFile + "\" and \"" + arg +
                             "\"");
        }
    }
    // Help needs no valid combination, so it returns before the checks; otherwise a bare --help
    // would fail for want of an output file.
    if (request.help)
        return request;
    // These modes print text and need no -o, so they must return before the test for a missing
    // output file. Options that would produce or arrange a picture are refused here.
    const bool minibrot = request.findMinibrot || !request.diveDepth.empty();
    if (minibrot) {
        if (request.findMinibrot && !request.diveDepth.empty())
            throw UsageError("--find-minibrot and --dive cannot be combined");
        if (request.movie || request.tileGrid || !request.stitchFolder.empty() || !request.outputFile.empty() ||
            request.counts)
            throw UsageError("--find-minibrot and --dive make no picture: they cannot be combined with -o, "
                             "--counts, --movie, --tile or --stitch");
        return request;
    }
    // Reached only without a minibrot mode, when there is no computed view to write.
    if (!request.writeView.empty())
        throw UsageError("--write-view needs --find-minibrot or --dive");
    // Has to come before the general output test and checkCombination: the latter refuses --fps
    // and --seconds-per-doubling, which assembly requires.
    if (!request.assembleFolder.empty()) {
        checkAssembly(request, viewGiven, rangeGiven);
        return request;
    }
    // True for a single picture that writes at least one raw data file; then the PNG may be left
    // out. Movies and tiles always need -o, because it names the folder for their pictures.
    const bool countsOnly = !request.movie && !request.tileGrid &&
                            (!request.countsFile.empty() || !request.smoothFile.empty() || !request.distanceFile.empty());
    if (request.outputFile.empty() && !countsOnly)
        throw UsageError(request.movie || request.tileGrid ? "no output folder given (-o FOLDER)"
                                                           : "no output file given (-o PICTURE.png)");
    checkCombination(request, viewGiven, rangeGiven);
    return request;
}

// Lays the command line over the colouring passed in, field by field, and leaves what was not
// given. With --cyclic 50 and a colouring whose phase is 0.25, the scale becomes cyclic, the
// density 50, and the phase stays 0.25.
void applyColouringOptions(const RenderRequest &request, DepthColouring &colouring) {
    if (request.scale)
        colouring.scale = *request.scale;
    if (request.density)
        colouring.density = *request.density;
    if (request.phase)
        colouring.phase = *request.phase;
    // The flags can only switch a feature on: a false flag means "not given", so a colouring that
    // already has the feature keeps it.
    if (request.logCount)
        colouring.logCount = true;
    if (request.smooth)
        colouring.smooth = true;
    if (request.distanceColour)
        colouring.distance = true;
    if (request.slope)
        colouring.slope = true;
    if (request.lightAngle)
        colouring.lightAngle = *request.lightAngle;
    if (request.lightHeight)
        colouring.lightHeight = *request.lightHeight;
}

const char *renderUsage() {
    // The text has static storage, so the pointer stays valid for the whole run and must not be
    // freed.
    return kUsage;
}

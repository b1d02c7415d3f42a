// Writing, reading and comparing output stamps.
#include "explorer/apfel_render/output_stamp.h"

#include <fstream>
#include <regex>

#include "explorer/viewfile/regular_file.h"
#include "explorer/viewfile/view_png.h"

std::string OutputStamp::text() const {
    std::string result = "picture=" + std::to_string(width) + "x" + std::to_string(height) +
                         " samples=" + std::to_string(samples);
    if (grid)
        result += " grid=" + std::to_string(grid->rows) + "x" + std::to_string(grid->columns) +
                  " tile=" + std::to_string(tile);
    if (counts)
        result += " counts";
    return result;
}

bool OutputStamp::samePicture(const OutputStamp &other) const {
    const bool sameGrid = grid.has_value() == other.grid.has_value() &&
                          (!grid || (grid->rows == other.grid->rows && grid->columns == other.grid->columns &&
                                     tile == other.tile));
    return width == other.width && height == other.height && samples == other.samples && sameGrid;
}

std::optional<OutputStamp> parseOutputStamp(const std::string &text) {
    static const std::regex pattern(
        "picture=([0-9]{1,9})x([0-9]{1,9}) samples=([0-9]{1,2})( grid=([0-9]{1,6})x([0-9]{1,6}) tile=([0-9]{1,9}))?"
        "( counts)?");
    std::smatch match;
    if (!std::regex_match(text, match, pattern))
        return std::nullopt;
    OutputStamp stamp;
    stamp.width = std::stoi(match[1]);
    stamp.height = std::stoi(match[2]);
    stamp.samples = std::stoi(match[3]);
    if (match[4].matched) {
        stamp.grid = TileGrid{std::stoi(match[5]), std::stoi(match[6])};
        stamp.tile = std::stoi(match[7]);
    }
    stamp.counts = match[8].matched;
    return stamp;
}

bool carriesStamp(const std::string &png, int width, int height, const std::string &viewText,
                  const OutputStamp &stamp) {
    if (fileKind(png) != FileKind::regular)
        return false;
    std::ifstream in(png, std::ios::in | std::ios::binary);
    PngHead head;
    if (!in || !readPngHead(in, head))
        return false;
    if (head.width != static_cast<std::uint32_t>(width) || head.height != static_cast<std::uint32_t>(height))
        return false;
    const PngTextChunk *view = head.find(kViewPngKeyword);
    const PngTextChunk *found = head.find(kStampPngKeyword);
    if (!view || !view->intact || view->text != viewText || !found || !found->intact)
        return false;
    const std::optional<OutputStamp> written = parseOutputStamp(found->text);
    return written && written->samePicture(stamp) && (written->counts || !stamp.counts);
}

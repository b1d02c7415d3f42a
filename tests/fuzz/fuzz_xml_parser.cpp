// Fuzz target: the tolerant XML parser, reading from memory.
//
// Every view file the program opens goes through this parser, so any byte
// sequence (NUL bytes, unterminated constructs, deep nesting, stray end
// tags, broken references) must end in a document or one of the library's
// exceptions, never in a crash, a hang or a leak. Every element of the tree
// it builds gets its style computed, and a tree of moderate depth is
// written back in one of the output modes (chosen by the input). Writing
// takes time in proportion to depth times size, so the deepest trees the
// parser allows would slow every run down to a few per second; they are
// only walked.
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "orvel/core/exceptions.h"
#include "orvel/xml/document.h"
#include "orvel/xml/element.h"
#include "orvel/xml/parser.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvel;
using namespace orvel::xml;

namespace {

constexpr unsigned kDeepestWrittenTree = 100;

// Returns the depth of the deepest element below element.
unsigned visit(const Element &element, unsigned depth) {
    // The parser flattens deeper levels, so the tree stays within its limit.
    FUZZ_CHECK(depth <= Parser::maxDepth + 1);
    element.getTag();
    element.getCssStyle();
    unsigned deepest = depth;
    for (std::size_t i = 0; i < element.getNumObjects(); ++i) {
        const Element *child = element.getElement(i);
        FUZZ_CHECK(child != nullptr);
        deepest = std::max(deepest, visit(*child, depth + 1));
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::ByteSource input(data, size);
    std::uint8_t options = input.byte();
    bool keepBlankText = options & 1;
    auto mode = static_cast<GenerateMode>((options >> 1) & 3);
    std::istringstream stream(input.restAsBytes());

    std::unique_ptr<Document> document;
    try {
        Parser parser(stream);
        document.reset(parser.readFile(keepBlankText));
    } catch (const LibraryException &) {
        // A malformed numeric character reference ends the parse.
        return 0;
    }
    FUZZ_CHECK(document != nullptr);
    if (visit(*document, 0) <= kDeepestWrittenTree)
        document->generate(mode);
    return 0;
}

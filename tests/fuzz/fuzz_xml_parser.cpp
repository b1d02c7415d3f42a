// Fuzz target: the tolerant XML parser, reading from memory.
//
// Every view file the program opens goes through this parser, so any byte
// sequence (NUL bytes, unterminated constructs, deep nesting, stray end
// tags, broken references) must end in a document or one of the library's
// exceptions, never in a crash, a hang or a leak. The tree it builds is
// then written back in one of the output modes (chosen by the input, since
// writing a tree of the deepest allowed nesting takes a while) and every
// element's style is computed, which walks all of it.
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

void visit(const Element &element, unsigned depth) {
    // The parser flattens deeper levels, so the tree stays within its limit.
    FUZZ_CHECK(depth <= Parser::maxDepth + 1);
    element.getTag();
    element.getCssStyle();
    for (std::size_t i = 0; i < element.getNumObjects(); ++i) {
        const Element *child = element.getElement(i);
        FUZZ_CHECK(child != nullptr);
        visit(*child, depth + 1);
    }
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
    visit(*document, 0);
    document->generate(mode);
    return 0;
}

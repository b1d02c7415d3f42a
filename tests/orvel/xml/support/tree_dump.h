// Helpers for the XML tests: a compact one-line picture of a node tree, and
// parsing text held in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orvel/xml/document.h"

namespace xmltest {

// Elements as tag[name=value,...](children), PCData as "text", CData as
// CDATA'text', comments as !--'text', the document type as !DOCTYPE'text',
// instructions as ?target[attributes] or ?target'content'. A document is
// its children, separated by commas.
std::string dump(const orvel::xml::Element *node);

struct Parsed {
    std::unique_ptr<orvel::xml::Document> document;
    std::vector<std::string> errors;
};

// Parses text (which may contain NUL bytes) with readFile.
Parsed parse(const std::string &text, bool keepBlankText = false);

}  // namespace xmltest

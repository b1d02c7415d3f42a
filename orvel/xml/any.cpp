// Any: the display-dependent predicates and copying.
#include "orvel/xml/any.h"

namespace orvel::xml {

namespace {

const char *const displayValues[] = {
    "none",               // 0
    "inline",             // 1
    "inline-block",       // 2
    "block",              // 3
    "list-item",          // 4
    "inline-table",       // 5
    "table",              // 6
    "table-header-group", // 7
    "table-row-group",    // 8
    "table-footer-group", // 9
    "table-row",          // 10
    "table-cell",         // 11
};

}  // namespace

int Any::displayIndex() const {
    const STRING &display = getCssStyle()->values[cssDisplay].value;
    if (display.isEmpty())
        return -1;
    for (int i = 0; i < static_cast<int>(sizeof(displayValues) / sizeof(displayValues[0])); ++i) {
        if (display.compare(displayValues[i]) == 0)
            return i;
    }
    return -1;
}

bool Any::isInline() const {
    return displayIndex() == 1;
}

bool Any::isBlock() const {
    return !isInline();
}

bool Any::isVisible() const {
    return displayIndex() != 0;
}

Element *Any::shallowCopy() const {
    return new Any(tag);
}

}  // namespace orvel::xml

// Factory: creates the element objects of a parse. A parser with its own
// element classes supplies a Factory subclass (or overrides
// Parser::createElement); the default makes an Any for every tag.
#pragma once

#include "orvel/xml/element.h"

namespace orvel::xml {

class Factory {
public:
    virtual ~Factory() = default;
    // A new element owned by the caller.
    virtual Element *createElement(const STRING &tag);
};

}  // namespace orvel::xml

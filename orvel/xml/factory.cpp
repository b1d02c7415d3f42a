// The default element factory.
#include "orvel/xml/factory.h"

#include "orvel/xml/any.h"

namespace orvel::xml {

Element *Factory::createElement(const STRING &tag) {
    return new Any(tag);
}

}  // namespace orvel::xml

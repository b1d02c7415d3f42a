// Owns one system event handle for its whole life.
#include "orvel/threads/event.h"

#include "orvel/core/exceptions.h"

namespace orvel {

Event::Event() : handle(os::createEvent()) {
    if (!handle) throw AllocError();
}

Event::~Event() { os::closeEvent(handle); }

void Event::set() { os::setEvent(handle); }

void Event::reset() { os::resetEvent(handle); }

bool Event::wait(std::uint32_t timeoutMs) { return os::waitForEvent(handle, timeoutMs); }

}  // namespace orvel

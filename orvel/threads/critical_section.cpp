// Owns one system critical section for its whole life.
#include "orvel/threads/critical_section.h"

#include "orvel/core/exceptions.h"

namespace orvel {

CriticalSection::CriticalSection() : section(os::createSection()) {
    if (!section) throw AllocError();
}

CriticalSection::~CriticalSection() { os::deleteSection(section); }

void CriticalSection::enter() { os::enterSection(section); }

void CriticalSection::leave() { os::leaveSection(section); }

}  // namespace orvel

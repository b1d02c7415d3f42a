// The reference count of SharedObject; deleting happens outside the guard,
// since the guard is part of the object being deleted.
#include "orvel/threads/shared_object.h"

namespace orvel {

void SharedObject::addRef() {
    guard.enter();
    ++refCount;
    guard.leave();
}

void SharedObject::release() {
    guard.enter();
    --refCount;
    const bool deleteNow = refCount == 0 && autoDelete;
    guard.leave();
    if (deleteNow) delete this;
}

std::int32_t SharedObject::getRefCount() {
    guard.enter();
    const std::int32_t count = refCount;
    guard.leave();
    return count;
}

}  // namespace orvel

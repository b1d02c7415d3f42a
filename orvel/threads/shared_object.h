// Reference counting for objects that several owners refer to, such as a
// Thread that its owner and the thread registry both know. The count is kept
// under a critical section, so any thread may take and drop references. An
// object deletes itself with its last reference only when autoDelete is set;
// otherwise the count only keeps book and the object's owner deletes it.
#pragma once

#include <cstdint>

#include "orvel/threads/critical_section.h"

namespace orvel {

class SharedObject {
public:
    SharedObject() = default;
    virtual ~SharedObject() = default;
    SharedObject(const SharedObject &) = delete;
    SharedObject &operator=(const SharedObject &) = delete;

    void addRef();
    // With autoDelete set, dropping the last reference deletes the object.
    void release();

    std::int32_t getRefCount();
    void setAutoDelete(bool value) { autoDelete = value; }

private:
    CriticalSection guard;  // protects refCount only
    std::int32_t refCount = 0;
    bool autoDelete = false;
};

// Holds one reference to a SharedObject (or a class derived from it).
template <class T>
class SharedPointer {
public:
    SharedPointer() = default;
    explicit SharedPointer(T *object) : object(object) {
        if (object) object->addRef();
    }
    SharedPointer(const SharedPointer &other) : SharedPointer(other.object) {}
    SharedPointer(SharedPointer &&other) noexcept : object(other.object) { other.object = nullptr; }
    ~SharedPointer() { reset(); }

    SharedPointer &operator=(const SharedPointer &other) {
        if (other.object != object) {
            // Take the new reference first: dropping the old one may delete
            // an object that still owns the other pointer.
            T *previous = object;
            object = other.object;
            if (object) object->addRef();
            if (previous) previous->release();
        }
        return *this;
    }
    SharedPointer &operator=(SharedPointer &&other) noexcept {
        if (this != &other) {
            reset();
            object = other.object;
            other.object = nullptr;
        }
        return *this;
    }

    void reset() {
        T *previous = object;
        object = nullptr;
        if (previous) previous->release();
    }

    T *get() const { return object; }
    T *operator->() const { return object; }
    T &operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

private:
    T *object = nullptr;
};

}  // namespace orvel

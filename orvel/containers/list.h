// Intrusive doubly linked lists.
//
// ListEntry is a node that objects derive from; List<> (that is,
// List<ListEntry>) links such entries without owning them: the GUI framework
// keeps every live window in one. List<T> is a queue of values whose nodes,
// List<T>::ListItem, belong to the list: the thread pool's work queue is a
// List<int>.
//
// Each entry remembers the list it is linked into. removeEntry therefore
// ignores entries of other lists, addEntry moves an entry instead of linking
// it twice, and an entry destroyed while still linked takes itself out of its
// list, so a list never keeps a pointer to a destroyed entry.
//
// No locks: the thread pool guards its queue itself.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "orvel/core/exceptions.h"

namespace orvel {

class ListEntry;
template <class T = ListEntry>
class List;

class ListEntry {
public:
    ListEntry() noexcept = default;
    ListEntry(const ListEntry &) = delete;
    ListEntry &operator=(const ListEntry &) = delete;

    // Takes the entry out of its list, or, while that list is being
    // cleared, just unlinks it from its neighbours.
    virtual ~ListEntry();

    // Whether the object is in a usable state; true here. Derived classes
    // that can outlive their usefulness (a window being torn down) may say
    // otherwise.
    virtual bool isValid() const { return true; }

    ListEntry *next() const noexcept { return m_next; }
    ListEntry *prev() const noexcept { return m_prev; }
    // The list the entry is linked into, or null.
    const List<ListEntry> *owner() const noexcept { return m_list; }

private:
    friend class List<ListEntry>;

    ListEntry *m_next = nullptr;
    ListEntry *m_prev = nullptr;
    List<ListEntry> *m_list = nullptr;
};

// The list of entries; it does not own them.
template <>
class List<ListEntry> {
public:
    List() noexcept = default;
    List(const List &) = delete;
    List &operator=(const List &) = delete;
    // Unlinks the entries that are still in the list; they stay alive.
    ~List() { unlinkAll(); }

    // Links entry after the last one. An entry linked into another list is
    // moved here; one already in this list is moved to the end. Does nothing
    // while the list is being cleared.
    void addEntry(ListEntry *entry) noexcept;

    // Unlinks an entry of this list (the entry is not deleted). Entries of
    // other lists are ignored. Does nothing while the list is being cleared.
    void removeEntry(ListEntry *entry) noexcept;

    // Unlinks every entry without deleting it.
    void clear() noexcept { unlinkAll(); }

    std::size_t size() const noexcept { return m_count; }
    bool isEmpty() const noexcept { return m_count == 0; }
    bool isClearing() const noexcept { return m_clearing; }
    ListEntry *first() const noexcept { return m_first; }
    ListEntry *last() const noexcept { return m_last; }

protected:
    // Unlinks every entry; with destroy the entries are deleted as well
    // (List<T> owns its items).
    void unlinkAll(bool destroy = false) noexcept;

private:
    std::size_t m_count = 0;
    bool m_clearing = false;
    ListEntry *m_first = nullptr;
    ListEntry *m_last = nullptr;
};

// A queue of values in list items owned by the list.
template <class T>
class List : protected List<ListEntry> {
public:
    class ListItem final : public ListEntry {
    public:
        explicit ListItem(const T &v) : value(v) {}
        ListItem *nextItem() const noexcept { return static_cast<ListItem *>(next()); }

        T value;
    };

    List() noexcept = default;
    // Deletes the remaining items.
    ~List() { clear(); }

    // Appends value in a new item.
    void push(const T &value) {
        if (isClearing())
            return;
        auto item = std::make_unique<ListItem>(value);
        addEntry(item.get());
        item.release();  // now owned by the list
    }

    // Removes the first item and returns its value; QueueEmptyError if the
    // list is empty.
    T pop() {
        ListEntry *head = List<ListEntry>::first();
        if (head == nullptr || isClearing())
            throw QueueEmptyError();
        std::unique_ptr<ListItem> item(static_cast<ListItem *>(head));
        removeEntry(item.get());
        return std::move(item->value);
    }

    // Deletes every item.
    void clear() noexcept { unlinkAll(true); }

    using List<ListEntry>::size;
    using List<ListEntry>::isEmpty;

    ListItem *first() const noexcept { return static_cast<ListItem *>(List<ListEntry>::first()); }
    ListItem *last() const noexcept { return static_cast<ListItem *>(List<ListEntry>::last()); }
};

}  // namespace orvel

// Linking and unlinking of intrusive list entries.
#include "orvel/containers/list.h"

namespace orvel {

ListEntry::~ListEntry() {
    if (m_list != nullptr && !m_list->isClearing()) {
        m_list->removeEntry(this);
        return;
    }
    if (m_prev != nullptr)
        m_prev->m_next = m_next;
    if (m_next != nullptr)
        m_next->m_prev = m_prev;
    m_next = nullptr;
    m_prev = nullptr;
    m_list = nullptr;
}

void List<ListEntry>::addEntry(ListEntry *entry) noexcept {
    if (entry == nullptr || m_clearing)
        return;
    if (entry->m_list != nullptr)
        entry->m_list->removeEntry(entry);
    if (entry->m_list != nullptr)  // its list is being cleared
        return;
    entry->m_prev = m_last;
    entry->m_next = nullptr;
    if (m_last != nullptr)
        m_last->m_next = entry;
    else
        m_first = entry;
    m_last = entry;
    entry->m_list = this;
    ++m_count;
}

void List<ListEntry>::removeEntry(ListEntry *entry) noexcept {
    if (entry == nullptr || m_clearing || entry->m_list != this)
        return;
    if (entry == m_first)
        m_first = entry->m_next;
    if (entry == m_last)
        m_last = entry->m_prev;
    if (entry->m_prev != nullptr)
        entry->m_prev->m_next = entry->m_next;
    if (entry->m_next != nullptr)
        entry->m_next->m_prev = entry->m_prev;
    entry->m_next = nullptr;
    entry->m_prev = nullptr;
    entry->m_list = nullptr;
    --m_count;
}

void List<ListEntry>::unlinkAll(bool destroy) noexcept {
    if (m_clearing)
        return;
    m_clearing = true;
    ListEntry *entry = m_first;
    while (entry != nullptr) {
        ListEntry *next = entry->m_next;
        entry->m_next = nullptr;
        entry->m_prev = nullptr;
        entry->m_list = nullptr;
        if (destroy)
            delete entry;
        entry = next;
    }
    m_count = 0;
    m_first = nullptr;
    m_last = nullptr;
    m_clearing = false;
}

}  // namespace orvel

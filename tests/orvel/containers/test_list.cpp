// The intrusive list of entries (non-owning, as the GUI framework's window
// list) and List<T> (owning, as the thread pool's work queue): links, counts,
// first/last after every removal, and entries destroyed while linked.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orvel/containers/list.h"

namespace orvel {
namespace {

// Covers both uses of the list: linking entries that belong to someone else, and a queue of values
// that owns its items. Node adds an id to an entry so that forward and backward can turn a walk
// along the links into a list of numbers, which expectList compares with the expected order. The
// EntryList fixture starts each of its tests with nodes 1, 2, 3 linked, while the ValueList tests
// push and pop plain values or shared pointers whose use counts reveal leaks.
struct Node : ListEntry {
    explicit Node(int i) : id(i) {}
    int id;
};

// The cast to Node is valid only because these tests link nothing but Nodes; any other kind of
// entry in the list would make it undefined.
std::vector<int> forward(const List<> &list) {
    std::vector<int> ids;
    for (ListEntry *e = list.first(); e != nullptr; e = e->next())
        ids.push_back(static_cast<Node *>(e)->id);
    return ids;
}

// Follows prev from the last entry, so it finds a wrong back link that a forward walk would miss.
std::vector<int> backward(const List<> &list) {
    std::vector<int> ids;
    for (ListEntry *e = list.last(); e != nullptr; e = e->prev())
        ids.push_back(static_cast<Node *>(e)->id);
    return ids;
}

// Both directions must agree with the count, or a link is broken.
void expectList(const List<> &list, const std::vector<int> &ids) {
    EXPECT_EQ(forward(list), ids);
    std::vector<int> reversed(ids.rbegin(), ids.rend());
    EXPECT_EQ(backward(list), reversed);
    EXPECT_EQ(list.size(), ids.size());
    EXPECT_EQ(list.isEmpty(), ids.empty());
}

class EntryList : public ::testing::Test {
protected:
    // Runs before every test of the fixture, so each one begins with the order 1, 2, 3 whatever
    // the others did.
    void SetUp() override {
        for (Node &n : nodes)
            list.addEntry(&n);
    }
    // Declared before the list: destroyed after it.
    Node nodes[3] = {Node(1), Node(2), Node(3)};
    List<> list;
};

TEST_F(EntryList, AddLinksAfterTheLast) {
    expectList(list, {1, 2, 3});
    EXPECT_EQ(list.first(), &nodes[0]);
    EXPECT_EQ(list.last(), &nodes[2]);
    EXPECT_EQ(nodes[0].owner(), &list);
    EXPECT_TRUE(nodes[0].isValid());
}

// index counts from 0 into nodes, while remaining holds ids, which start at 1.
struct RemoveCase {
    int index;
    std::vector<int> remaining;
};

// Adds the parameter through WithParamInterface because EntryList already derives from Test;
// TestWithParam would bring in a second Test base.
class EntryListRemove : public EntryList, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(EntryListRemove, RelinksNeighboursAndEnds) {
    const RemoveCase &c = GetParam();
    Node &removed = nodes[c.index];
    list.removeEntry(&removed);
    expectList(list, c.remaining);
    // The removed entry must forget its old neighbours and its list, or a later add or its
    // destructor would act on stale links.
    EXPECT_EQ(removed.next(), nullptr);
    EXPECT_EQ(removed.prev(), nullptr);
    EXPECT_EQ(removed.owner(), nullptr);
}

// Removing the first, middle and last entry takes different paths: the first and last must also
// update the end of the list, the middle only its two neighbours.
INSTANTIATE_TEST_SUITE_P(Positions, EntryListRemove,
                         ::testing::Values(RemoveCase{0, {2, 3}}, RemoveCase{1, {1, 3}},
                                           RemoveCase{2, {1, 2}}));

TEST_F(EntryList, RemovingEveryEntryEmptiesTheEnds) {
    for (Node &n : nodes)
        list.removeEntry(&n);
    expectList(list, {});
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(list.last(), nullptr);
    // An emptied list must accept a new entry as both first and last.
    list.addEntry(&nodes[1]);
    expectList(list, {2});
}

TEST_F(EntryList, EntriesOfOtherListsAreNotRemoved) {
    Node stranger(9);
    List<> other;
    other.addEntry(&stranger);
    // An entry of another list, a null pointer and an entry already removed are all ignored. The
    // count would drop too far if any of them were taken as a real removal.
    list.removeEntry(&stranger);
    list.removeEntry(nullptr);
    list.removeEntry(&nodes[1]);
    list.removeEntry(&nodes[1]);  // no longer in the list
    expectList(list, {1, 3});
    EXPECT_EQ(other.size(), 1u);
    EXPECT_EQ(stranger.owner(), &other);
}

TEST_F(EntryList, AddingALinkedEntryMovesIt) {
    // The entry is already in this list, so adding it unlinks it first and appends it: 1, 2, 3
    // becomes 2, 3, 1, with the count still 3.
    list.addEntry(&nodes[0]);
    expectList(list, {2, 3, 1});
    List<> other;
    // Adding to a second list takes the entry out of the first, because an entry has one pair of
    // links and one owner.
    other.addEntry(&nodes[2]);
    expectList(list, {2, 1});
    EXPECT_EQ(other.size(), 1u);
    EXPECT_EQ(nodes[2].owner(), &other);
    other.removeEntry(&nodes[2]);  // before other goes away
}

// The entry's destructor has to unlink it, or the list would keep a pointer to dead memory. The
// first part destroys the last entry, the second one in the middle.
TEST_F(EntryList, AnEntryDestroyedWhileLinkedLeavesTheList) {
    {
        Node temporary(4);
        list.addEntry(&temporary);
        expectList(list, {1, 2, 3, 4});
    }
    expectList(list, {1, 2, 3});
    auto middle = std::make_unique<Node>(5);
    list.removeEntry(&nodes[2]);
    // Taking node 3 out and putting it back after the new entry gives 1, 2, 5, 3, so the entry
    // destroyed next has neighbours on both sides.
    list.addEntry(middle.get());
    list.addEntry(&nodes[2]);
    middle.reset();
    expectList(list, {1, 2, 3});
}

// The nodes are members of the fixture and were not allocated one by one, so a clear that deleted
// them would be undefined behaviour.
TEST_F(EntryList, ClearUnlinksWithoutDeleting) {
    list.clear();
    expectList(list, {});
    for (Node &n : nodes) {
        EXPECT_EQ(n.owner(), nullptr);
        EXPECT_EQ(n.next(), nullptr);
        EXPECT_EQ(n.prev(), nullptr);
    }
    list.addEntry(&nodes[2]);
    expectList(list, {3});
}

// The list goes first here, and its destructor must detach the entries. Otherwise their own
// destructors would later try to leave a list that no longer exists.
TEST(EntryListLifetime, EntriesOutliveTheirList) {
    Node a(1), b(2);
    {
        List<> list;
        list.addEntry(&a);
        list.addEntry(&b);
    }
    EXPECT_EQ(a.owner(), nullptr);
    EXPECT_EQ(a.next(), nullptr);
    EXPECT_EQ(b.prev(), nullptr);
}

TEST(ValueList, PopReturnsValuesInPushOrderThenRaises) {
    List<int> queue;
    for (int v : {1, 2, 3})
        queue.push(v);
    EXPECT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue.pop(), 1);
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.pop(), 2);
    EXPECT_EQ(queue.size(), 1u);
    // With one item left, both ends must name the same item.
    EXPECT_EQ(queue.first(), queue.last());
    EXPECT_EQ(queue.pop(), 3);
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(queue.first(), nullptr);
    EXPECT_EQ(queue.last(), nullptr);
    // Popping an empty queue raises and does not return a default value; the second check shows
    // that a handler for MemoryError catches it too.
    EXPECT_THROW(queue.pop(), QueueEmptyError);
    EXPECT_THROW(queue.pop(), MemoryError);
}

// Taking the last item must reset both ends, or the next push would link behind an item already
// deleted.
TEST(ValueList, UsableAgainAfterRunningEmpty) {
    List<int> queue;
    queue.push(1);
    queue.pop();
    queue.push(2);
    queue.push(3);
    EXPECT_EQ(queue.first()->value, 2);
    EXPECT_EQ(queue.first()->nextItem()->value, 3);
    EXPECT_EQ(queue.first()->nextItem()->nextItem(), nullptr);
    EXPECT_EQ(queue.pop(), 2);
    EXPECT_EQ(queue.pop(), 3);
}

// Rounds push 1 to 4 values and pop up to 3. The queue runs empty in each of the first three
// rounds, then gradually builds a backlog that the final loop drains.
TEST(ValueList, InterleavedPushAndPopKeepFifoOrder) {
    List<int> queue;
    std::vector<int> popped;
    int next = 0;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < round % 4 + 1; ++i)
            queue.push(next++);
        for (int i = 0; i < round % 3 + 1 && !queue.isEmpty(); ++i)
            popped.push_back(queue.pop());
    }
    while (!queue.isEmpty())
        popped.push_back(queue.pop());
    // Checks that nothing was lost or repeated before the loop indexes popped by the number of
    // values pushed.
    ASSERT_EQ(popped.size(), static_cast<std::size_t>(next));
    for (int i = 0; i < next; ++i)
        EXPECT_EQ(popped[i], i);
}

TEST(ValueList, ClearAndDestructionDeleteTheItems) {
    auto value = std::make_shared<int>(7);
    {
        List<std::shared_ptr<int>> queue;
        queue.push(value);
        queue.push(value);
        // One count for the local pointer and one for each queued copy; clear must bring it back
        // to 1.
        EXPECT_EQ(value.use_count(), 3);
        queue.clear();
        EXPECT_EQ(value.use_count(), 1);
        EXPECT_EQ(queue.size(), 0u);
        EXPECT_EQ(queue.first(), nullptr);
        EXPECT_EQ(queue.last(), nullptr);
        EXPECT_THROW(queue.pop(), QueueEmptyError);
        // Leaves two items in the queue on purpose, so that the destructor, not clear, has to
        // release them.
        queue.push(value);
        queue.push(value);
        EXPECT_EQ(value.use_count(), 3);
    }
    EXPECT_EQ(value.use_count(), 1);
}

TEST(ValueList, PopHandsOverTheValue) {
    List<std::shared_ptr<int>> queue;
    queue.push(std::make_shared<int>(5));
    std::shared_ptr<int> taken = queue.pop();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 5);
    // A count of 1 means that neither the queue nor the removed item still holds a copy after pop
    // returns.
    EXPECT_EQ(taken.use_count(), 1);
}

}  // namespace
}  // namespace orvel

// Array<T>: the growth rule, index checks, the writing operator[], insertion
// and removal, and that a failed allocation leaves the array as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orvel/containers/array.h"
#include "orvel/core/string.h"

#if defined(__SANITIZE_ADDRESS__)
// The allocation-failure tests need new(nothrow) to return null for absurd
// sizes instead of AddressSanitizer aborting the program.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace orvel {
namespace {

// Exercises Array<T> through its public calls, with int elements where only counts matter and
// STRING elements where buffer sharing, empty slots and moved values must show. makeArray builds
// an array from literals and texts turns it back into standard strings, so the insert, remove and
// copy tests compare whole contents at once. Three parameterized fixtures run tables of cases for
// growth, insertion and removal; the remaining tests stand alone. Each test builds its own arrays,
// so no order between tests matters.
std::vector<std::string> texts(const Array<STRING> &array) {
    std::vector<std::string> result;
    for (const STRING &s : array)
        result.emplace_back(s.c_str());
    return result;
}

// Takes a vector so that callers can pass a braced list of literals. An empty list gives an array
// that has never allocated, which the insert case with no elements relies on.
Array<STRING> makeArray(const std::vector<const char *> &items) {
    Array<STRING> array;
    for (const char *item : items)
        array.addElement(STRING(item));
    return array;
}

// One row of the growth table. needed must be at least 1, because one test writes index needed - 1
// and zero would wrap to SIZE_MAX.
struct GrowthCase {
    std::size_t blockSize;
    std::size_t needed;  // elements the array must hold
    std::size_t capacity;
};

class ArrayGrowth : public ::testing::TestWithParam<GrowthCase> {};

// The array starts with no storage, so one write has to grow it straight to the expected capacity.
// The count follows the index written, not the capacity.
TEST_P(ArrayGrowth, WritingTheLastNeededIndexOfAnEmptyArray) {
    const GrowthCase &c = GetParam();
    Array<int> array(c.blockSize);
    array[c.needed - 1] = 7;
    EXPECT_EQ(array.capacity(), c.capacity);
    EXPECT_EQ(array.size(), c.needed);
}

// Runs the same table as the writing test, so both ways of growing must follow one rule. Only the
// storage grows here: the count stays 0 and no element becomes readable.
TEST_P(ArrayGrowth, Reserve) {
    const GrowthCase &c = GetParam();
    Array<int> array(c.blockSize);
    array.reserve(c.needed);
    EXPECT_EQ(array.capacity(), c.capacity);
    EXPECT_EQ(array.size(), 0u);
}

// The rows fit a step of max(32, blockSize, needed / 8) and a capacity of (needed / step + 1) *
// step. For 1000 the step is 125, giving 9 * 125 = 1125; for 33 it is 32, giving 2 * 32 = 64. An
// exact multiple still gains a step: from empty storage 31 gives 32, but 32 gives 64.
INSTANTIATE_TEST_SUITE_P(Capacities, ArrayGrowth,
                         ::testing::Values(GrowthCase{32, 1, 32}, GrowthCase{32, 31, 32},
                                           GrowthCase{32, 32, 64}, GrowthCase{32, 33, 64},
                                           GrowthCase{32, 41, 64}, GrowthCase{32, 256, 288},
                                           GrowthCase{32, 1000, 1125},
                                           GrowthCase{32, 10000, 11250},
                                           // block sizes up to 32 behave the same
                                           GrowthCase{1, 1, 32}, GrowthCase{16, 40, 64},
                                           // a larger block size is the minimum step
                                           GrowthCase{100, 1, 100}, GrowthCase{100, 150, 200}));

// Records the capacity each time it changes, so the list shows every growth in order.
TEST(Array, AppendingOneByOneGrowsByAtLeast32AndAnEighth) {
    Array<int> array;
    std::vector<std::size_t> capacities;
    for (int i = 0; i < 400; ++i) {
        array.addElement(i);
        if (capacities.empty() || capacities.back() != array.capacity())
            capacities.push_back(array.capacity());
    }
    // Growth happens only when the next element no longer fits, so 32 appended elements still sit
    // in a capacity of 32. From 288 on an eighth exceeds 32: element 289 makes the step 36 and the
    // capacity 9 * 36 = 324, element 325 gives 9 * 40 = 360, and element 361 gives 9 * 45 = 405.
    const std::vector<std::size_t> expected = {32, 64, 96, 128, 160, 192, 224, 256, 288, 324, 360, 405};
    EXPECT_EQ(capacities, expected);
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(array.at(i), i);
}

TEST(Array, ReserveNeverShrinksOrLosesElements) {
    Array<int> array;
    for (int i = 0; i < 100; ++i)
        array.addElement(i);
    const std::size_t capacity = array.capacity();
    // Asks for less than the 100 elements already held, so a reserve that simply reallocated to
    // the requested size would lose the tail.
    array.reserve(10);
    EXPECT_EQ(array.capacity(), capacity);
    EXPECT_EQ(array.size(), 100u);
    EXPECT_EQ(array.at(99), 99);
}

// Slots 0 to 39 were never written, yet they become readable once the count is 41. They must
// therefore hold initial values, not whatever the memory contained.
TEST(Array, WritingBeyondTheCountFillsTheGapWithInitialValues) {
    Array<int> numbers;
    numbers[40] = 5;
    EXPECT_EQ(numbers.size(), 41u);
    EXPECT_EQ(numbers.capacity(), 64u);
    for (std::size_t i = 0; i < 40; ++i)
        EXPECT_EQ(numbers.at(i), 0) << i;

    Array<STRING> strings;
    strings[3] = "d";
    ASSERT_EQ(strings.size(), 4u);
    EXPECT_TRUE(strings.at(0).isEmpty());
    EXPECT_TRUE(strings.at(2).isEmpty());
    EXPECT_STREQ(strings.at(3).c_str(), "d");

    // A plain struct with no constructor has nothing to set its members by itself, so this checks
    // that the array zeroes such elements too.
    struct Record {
        int number;
        void *pointer;
    };
    Array<Record> records;
    // Writes one member only. The pointer beside it in the same element must still be null, as
    // must all of element 0.
    records[1].number = 1;
    EXPECT_EQ(records.at(0).number, 0);
    EXPECT_EQ(records.at(0).pointer, nullptr);
    EXPECT_EQ(records.at(1).pointer, nullptr);
}

// The count is the highest index written plus one: index 9 makes it 10, and the later write at 2
// must not pull it back to 3.
TEST(Array, WritingBelowTheCountKeepsTheCount) {
    Array<int> array;
    array[9] = 1;
    array[2] = 3;
    EXPECT_EQ(array.size(), 10u);
    EXPECT_EQ(array.at(2), 3);
}

TEST(Array, ReadingAtOrBeyondTheCountRaisesIndexError) {
    Array<int> array;
    EXPECT_THROW(array.at(0), IndexError);
    for (int i = 0; i < 5; ++i)
        array.addElement(i);
    // The const reference selects the reading operator[]. On the non-const array the same
    // expression would be the writing one and would extend the array to 6 elements instead of
    // raising.
    const Array<int> &view = array;
    EXPECT_EQ(view[4], 4);
    EXPECT_THROW(view[5], IndexError);  // capacity is 32
    EXPECT_THROW(array.at(5), IndexError);
    // Adding 1 to this index wraps to 0, so a bounds check written as index + 1 <= count would let
    // it through.
    EXPECT_THROW(view[SIZE_MAX], IndexError);
    EXPECT_EQ(array.size(), 5u);  // reads never extend the array
}

TEST(Array, IndexErrorIsAMemoryError) {
    const Array<int> array;
    // EXPECT_THROW also accepts classes derived from the one named, so these two lines pin the
    // base classes that callers may catch.
    EXPECT_THROW(array[0], MemoryError);
    EXPECT_THROW(array[0], LibraryException);
}

TEST(Array, UnreachableIndexRaisesAndLeavesTheArrayUnchanged) {
    Array<int> array;
    array.addElement(1);
    // Two different limits. For SIZE_MAX the count itself, index + 1, cannot be represented, hence
    // IndexError. For SIZE_MAX / 2 the count fits, but the byte size of that many ints does not,
    // hence AllocError.
    EXPECT_THROW(array[SIZE_MAX], IndexError);
    EXPECT_THROW(array[SIZE_MAX / 2], AllocError);
    EXPECT_EQ(array.size(), 1u);
    EXPECT_EQ(array.capacity(), 32u);
    EXPECT_EQ(array.at(0), 1);
}

TEST(Array, FailedAllocationLeavesTheArrayUnchanged) {
    Array<STRING> array = makeArray({"a", "b"});
    // Kept to compare addresses later: an equal pointer shows that the old elements were left in
    // place and not rebuilt with equal text.
    const char *bufferOfA = array.at(0).c_str();
    // Passes the size checks but no allocator can satisfy it.
    EXPECT_THROW(array.reserve(std::size_t(1) << 58), AllocError);
    // Too large to compute at all.
    EXPECT_THROW(array.reserve(SIZE_MAX / 2), AllocError);
    EXPECT_EQ(array.size(), 2u);
    EXPECT_EQ(array.capacity(), 32u);
    EXPECT_EQ(array.at(0).c_str(), bufferOfA);
    EXPECT_EQ(texts(array), (std::vector<std::string>{"a", "b"}));
}

// The 101 elements make the array reallocate at 33, 65 and 97, and the first string must still
// point at the buffer it shares with the local variable.
TEST(Array, GrowingSharesStringBuffersInsteadOfCopyingThem) {
    STRING first("first");
    Array<STRING> array;
    array.addElement(first);
    for (int i = 0; i < 100; ++i)
        array.addElement(STRING("x"));
    EXPECT_EQ(array.at(0).c_str(), first.c_str());
}

TEST(Array, AddingAnElementOfTheSameArrayWhileItGrows) {
    Array<STRING> array;
    // Fills the capacity exactly, so the next append has to reallocate while its argument still
    // refers to an element in the old storage.
    for (int i = 0; i < 32; ++i)
        array.addElement(STRING("item"));
    ASSERT_EQ(array.capacity(), 32u);
    array.addElement(array.at(0));  // the source moves during the growth
    // With 33 elements in a capacity of 64 nothing is reallocated here. The danger is the shift
    // instead: the argument refers to an element that moves up to make room.
    array.insertElement(array.at(1), 0);
    EXPECT_EQ(array.size(), 34u);
    EXPECT_STREQ(array.at(32).c_str(), "item");
    EXPECT_STREQ(array.at(0).c_str(), "item");
}

// One row of the insertion table: the starting elements, the index at which "x" goes in, and the
// whole array afterwards.
struct InsertCase {
    std::vector<const char *> before;
    std::size_t index;
    std::vector<std::string> after;
};

class ArrayInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(ArrayInsert, PlacesTheValueAndMovesTheRestUp) {
    const InsertCase &c = GetParam();
    Array<STRING> array = makeArray(c.before);
    array.insertElement(STRING("x"), c.index);
    EXPECT_EQ(texts(array), c.after);
}

// Covers the front, the middle, the end and an empty array. In the last row index 4 lies past the
// count of 2, so slots 2 and 3 become empty strings and the count becomes 5.
INSTANTIATE_TEST_SUITE_P(
    Positions, ArrayInsert,
    ::testing::Values(InsertCase{{"b", "c"}, 0, {"x", "b", "c"}},
                      InsertCase{{"b", "c"}, 1, {"b", "x", "c"}},
                      InsertCase{{"b", "c"}, 2, {"b", "c", "x"}},
                      InsertCase{{}, 0, {"x"}},
                      // beyond the count: stored there, the gap stays empty
                      InsertCase{{"b", "c"}, 4, {"b", "c", "", "", "x"}}));

TEST(Array, InsertingIntoAFullArrayGrowsIt) {
    Array<int> array;
    for (int i = 0; i < 32; ++i)
        array.addElement(i);
    // Inserting at the front of a full array needs both a growth, from 32 to 64, and a shift of
    // every element; the last value, 31, ends at index 32.
    array.insertElement(-1, 0);
    EXPECT_EQ(array.size(), 33u);
    EXPECT_EQ(array.capacity(), 64u);
    EXPECT_EQ(array.at(0), -1);
    EXPECT_EQ(array.at(32), 31);
}

// One row of the removal table; the starting array is always a, b, c.
struct RemoveCase {
    std::size_t index;
    std::vector<std::string> after;
};

class ArrayRemove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(ArrayRemove, MovesTheFollowingElementsDown) {
    const RemoveCase &c = GetParam();
    Array<STRING> array = makeArray({"a", "b", "c"});
    array.removeElementAt(c.index);
    EXPECT_EQ(texts(array), c.after);
}

// An index at or past the count changes nothing and raises nothing, unlike reading there. SIZE_MAX
// is included because index + 1 would wrap to 0.
INSTANTIATE_TEST_SUITE_P(Positions, ArrayRemove,
                         ::testing::Values(RemoveCase{0, {"b", "c"}}, RemoveCase{1, {"a", "c"}},
                                           RemoveCase{2, {"a", "b"}},
                                           RemoveCase{3, {"a", "b", "c"}},
                                           RemoveCase{SIZE_MAX, {"a", "b", "c"}}));

TEST(Array, RemovingClearsTheFreedSlot) {
    STRING c("c");
    Array<STRING> array = makeArray({"a", "b"});
    array.addElement(c);
    // Moves b and c down to slots 0 and 1, leaving slot 2 outside the count but still inside the
    // storage.
    array.removeElementAt(0);
    // Writing past the count again shows the slot's initial value, not the
    // element that used to be there.
    EXPECT_TRUE(array[2].isEmpty());
    EXPECT_EQ(array.size(), 3u);
}

// clear gives the storage back as well as dropping the elements, so the capacity is 0 and data()
// is null. The next append starts again from the first step of 32.
TEST(Array, ClearReleasesTheStorageAndTheArrayIsUsableAgain) {
    Array<STRING> array = makeArray({"a", "b"});
    array.clear();
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_THROW(array.at(0), IndexError);
    array.addElement(STRING("c"));
    EXPECT_EQ(texts(array), (std::vector<std::string>{"c"}));
    EXPECT_EQ(array.capacity(), 32u);
}

TEST(Array, CopiesAreIndependent) {
    Array<STRING> original = makeArray({"a", "b"});
    Array<STRING> copy(original);
    // Writes through the copy, both over an existing element and past its end; neither may reach
    // the original.
    copy[0] = "z";
    copy.addElement(STRING("c"));
    EXPECT_EQ(texts(original), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(texts(copy), (std::vector<std::string>{"z", "b", "c"}));

    original = copy;
    EXPECT_EQ(texts(original), texts(copy));
    // Self-assignment must not release the elements before copying them.
    original = original;
    EXPECT_EQ(original.size(), 3u);

    Array<STRING> moved(std::move(copy));
    EXPECT_EQ(moved.size(), 3u);
    // The moved-from array is left empty, with no storage, and does not keep a pointer to elements
    // it no longer owns.
    EXPECT_EQ(copy.size(), 0u);
    EXPECT_EQ(copy.capacity(), 0u);
}

}  // namespace
}  // namespace orvel

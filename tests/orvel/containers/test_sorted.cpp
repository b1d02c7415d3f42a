// SortedArray (the XML parser's name pool) and PairMap (int keys to STRINGs):
// bisection, the upper-bound insert position with its shortcuts at both ends,
// and the lower-bound insertion of the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orvel/containers/pair_map.h"
#include "orvel/containers/sorted_array.h"

namespace orvel {
namespace {

SortedArray makeSorted(const std::vector<const char *> &items) {
    SortedArray array;
    for (const char *item : items)
        array.addElement(STRING(item));
    return array;
}

std::vector<std::string> texts(const SortedArray &array) {
    std::vector<std::string> result;
    for (const STRING &s : array)
        result.emplace_back(s.c_str());
    return result;
}

struct InsertPosCase {
    std::vector<const char *> items;  // already in order
    const char *key;
    std::size_t position;
};

class SortedInsertPos : public ::testing::TestWithParam<InsertPosCase> {};

TEST_P(SortedInsertPos, IsTheUpperBound) {
    const InsertPosCase &c = GetParam();
    const SortedArray array = makeSorted(c.items);
    ASSERT_EQ(array.size(), c.items.size());
    EXPECT_EQ(array.getInsertPos(STRING(c.key)), c.position);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortedInsertPos,
    ::testing::Values(InsertPosCase{{"a", "b", "b", "c"}, "b", 3},
                      InsertPosCase{{"a", "b", "b", "c"}, "bb", 3},
                      InsertPosCase{{"a", "b", "b", "c"}, "0", 0},  // below all
                      InsertPosCase{{"a", "b", "b", "c"}, "z", 4},  // above all
                      InsertPosCase{{"a", "b", "b", "c"}, "a", 1},  // equal to the first
                      InsertPosCase{{"a", "b", "b", "c"}, "c", 4},  // equal to the last
                      InsertPosCase{{"a", "a", "a"}, "a", 3},
                      InsertPosCase{{}, "a", 0},
                      InsertPosCase{{"m"}, "a", 0}, InsertPosCase{{"m"}, "m", 1},
                      InsertPosCase{{"m"}, "z", 1},
                      // collation order: upper case before lower case
                      InsertPosCase{{"B", "a"}, "A", 0}, InsertPosCase{{"B", "a"}, "b", 2},
                      InsertPosCase{{"B", "a"}, "Z", 1}));

TEST(SortedArray, InsertPosMatchesTheUpperBoundForEveryKey) {
    // Duplicates and keys between, below and above the elements exercise the
    // shortcuts and the bisection alike.
    const std::vector<const char *> words = {"delta", "alpha", "echo",  "alpha", "charlie", "bravo",
                                             "echo",  "golf",  "hotel", "delta", "alpha",   "india"};
    const SortedArray array = makeSorted(words);
    const std::vector<const char *> keys = {"", "0", "alpha", "alphab", "b", "bravo", "c",
                                            "delta", "e", "echo", "foxtrot", "golf", "india", "z"};
    for (const char *key : keys) {
        std::size_t upper = 0;
        while (upper < array.size() && array[upper].compare(STRING(key)) <= 0)
            ++upper;
        EXPECT_EQ(array.getInsertPos(STRING(key)), upper) << key;
    }
}

TEST(SortedArray, AddElementKeepsTheOrder) {
    const SortedArray array = makeSorted({"d", "b", "a", "c", "b", "B"});
    EXPECT_EQ(texts(array), (std::vector<std::string>{"B", "a", "b", "b", "c", "d"}));
}

TEST(SortedArray, AddElementReturnsThePosition) {
    SortedArray array = makeSorted({"a", "c"});
    EXPECT_EQ(array.addElement(STRING("b")), 1u);
    EXPECT_EQ(array.addElement(STRING("c")), 3u);
    EXPECT_STREQ(array[1].c_str(), "b");
}

TEST(SortedArray, FindElement) {
    const SortedArray array = makeSorted({"x", "a", "m", "f", "q"});
    for (const char *key : {"a", "f", "m", "q", "x"}) {
        const std::size_t index = array.findElement(STRING(key));
        ASSERT_LT(index, array.size()) << key;
        EXPECT_STREQ(array[index].c_str(), key);
    }
    for (const char *key : {"", "0", "b", "n", "z", "A"})
        EXPECT_GE(array.findElement(STRING(key)), array.size()) << key;
}

TEST(SortedArray, PooledNamesShareOneBuffer) {
    SortedArray pool;
    const STRING first("name");
    pool.addElement(first);
    pool.addElement(STRING("other"));
    const STRING again("name");  // a different buffer with the same text
    const std::size_t index = pool.findElement(again);
    ASSERT_LT(index, pool.size());
    EXPECT_EQ(pool[index].c_str(), first.c_str());
}

TEST(SortedArray, ReadingBeyondTheEndRaises) {
    const SortedArray array = makeSorted({"a"});
    EXPECT_THROW(array[1], IndexError);
}

STRING formatKey(int key) { return STRING(std::to_string(key).c_str()); }

std::vector<int> keys(const PairMap &map) {
    std::vector<int> result;
    for (const PairMap::Pair &pair : map)
        result.push_back(pair.key);
    return result;
}

TEST(PairMap, MissingKeyIsInsertedAtItsPlace) {
    PairMap map;
    map[3] = "three";
    map[9] = "nine";
    STRING &seven = map[7];
    EXPECT_TRUE(seven.isEmpty());
    EXPECT_EQ(keys(map), (std::vector<int>{3, 7, 9}));
    EXPECT_EQ(map.at(1).key, 7);
    seven = "seven";
    EXPECT_STREQ(map[7].c_str(), "seven");
    EXPECT_EQ(map.size(), 3u);  // the second lookup found it
    EXPECT_STREQ(map[3].c_str(), "three");
    EXPECT_STREQ(map[9].c_str(), "nine");
}

TEST(PairMap, KeysStayInAscendingOrderWhateverTheInsertionOrder) {
    PairMap map;
    const std::vector<int> inserted = {50, -3, 7, 100, 0, 7, -100, 42, 50, 1, 2147483647, -2147483647 - 1};
    for (int key : inserted)
        map[key] = formatKey(key);
    std::vector<int> expected = inserted;
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(keys(map), expected);
    for (int key : expected)
        EXPECT_EQ(std::string(map[key].c_str()), std::to_string(key));
    EXPECT_EQ(map.size(), expected.size());
}

TEST(PairMap, FindNeverInserts) {
    PairMap map;
    map[5] = "five";
    EXPECT_EQ(map.find(4), nullptr);
    EXPECT_EQ(map.find(6), nullptr);
    ASSERT_NE(map.find(5), nullptr);
    EXPECT_STREQ(map.find(5)->c_str(), "five");
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(PairMap().find(0), nullptr);
}

}  // namespace
}  // namespace orvel

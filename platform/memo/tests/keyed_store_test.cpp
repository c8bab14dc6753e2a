// KeyedStore: a value is found under its key until it is replaced, or until enough
// compilations ended without using it; a caller keeps what it holds.
#include "platform/memo/keyed_store.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform::memo;

using Store = KeyedStore<std::string>;

std::string found(Store& store, Hash128 key)
{
    const auto value = store.find(key);
    return value ? *value : "<none>";
}

TEST(KeyedStore, KeepsFindsAndReplacesByKey)
{
    Store store;
    const Hash128 a{1, 2}, b{2, 1};
    EXPECT_EQ(found(store, a), "<none>");
    store.keep(a, std::make_shared<const std::string>("first"));
    store.keep(b, std::make_shared<const std::string>("other"));
    EXPECT_EQ(found(store, a), "first");
    store.keep(a, std::make_shared<const std::string>("second"));
    EXPECT_EQ(found(store, a), "second");
    EXPECT_EQ(found(store, b), "other");
    EXPECT_EQ(store.size(), 2u);
}

TEST(KeyedStore, ValuesUnusedForSomeCompilationsAreEvicted)
{
    Store store;
    const Hash128 key{7, 7};
    store.keep(key, std::make_shared<const std::string>("kept"));
    const auto held = store.find(key);
    struct Step {
        bool use;          // the compilation finds the value
        std::size_t size;  // values left after it ends with evict(2)
    };
    const Step steps[] = {
        {false, 1},
        {true, 1},   // found again: its age starts over
        {false, 1},
        {false, 0},  // unused in the last two compilations: dropped
    };
    for (const Step& step : steps) {
        if (step.use)
            EXPECT_EQ(found(store, key), "kept");
        evict(2);  // through the registry, as the compile loop does
        EXPECT_EQ(store.size(), step.size);
    }
    EXPECT_EQ(found(store, key), "<none>");
    EXPECT_EQ(*held, "kept");  // a value dropped while held lives on for its holder

    store.keep(key, std::make_shared<const std::string>("again"));
    clear_all();
    EXPECT_EQ(store.size(), 0u);
}

} // namespace

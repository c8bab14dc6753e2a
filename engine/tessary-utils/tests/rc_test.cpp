#include "tessary/utils/rc.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using tessary::utils::Rc;

TEST(Rc, MakeMutCopiesOnlyWhenShared)
{
    auto a = Rc<std::string>::make("one");
    const std::string* before = a.get();
    a.make_mut() += "!";
    EXPECT_EQ(a.get(), before) << "a unique record is changed in place";

    Rc<std::string> b = a;
    EXPECT_EQ(a.use_count(), 2u);
    b.make_mut() += "?";
    EXPECT_EQ(*a, "one!") << "the earlier copy never sees the change";
    EXPECT_EQ(*b, "one!?");
    EXPECT_EQ(a.use_count(), 1u);
    EXPECT_TRUE(b.is_unique());
}

TEST(Rc, CountsAreAtomicAcrossThreads)
{
    auto shared = Rc<int>::make(5);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([shared] {
            for (int i = 0; i < 10000; ++i) {
                Rc<int> copy = shared;
                (void)copy;  // only the count traffic matters here
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(shared.use_count(), 1u);
}

template <typename T>
struct tessary::utils::RcTestAccess {
    static void set_count(Rc<T>& rc, std::uint32_t count) { rc.m_box->count.store(count); }
};

namespace {

// A record that reports its own destruction.
struct Tracked {
    bool* freed;
    explicit Tracked(bool* f) : freed(f) {}
    Tracked(const Tracked& other) = default;
    ~Tracked() { *freed = true; }
};

} // namespace

TEST(Rc, CountSaturatesInsteadOfWrapping)
{
    using Access = tessary::utils::RcTestAccess<Tracked>;
    bool freed = false;
    {
        auto a = Rc<Tracked>::make(&freed);
        // Below the floor the count still moves normally.
        Access::set_count(a, Rc<Tracked>::saturation_floor - 2);
        {
            Rc<Tracked> b = a;
            EXPECT_EQ(a.use_count(), Rc<Tracked>::saturation_floor - 1);
        }
        EXPECT_EQ(a.use_count(), Rc<Tracked>::saturation_floor - 2);

        // Reaching the floor pins the count; releases never bring it down again.
        Access::set_count(a, Rc<Tracked>::saturation_floor - 1);
        Rc<Tracked> c = a;
        EXPECT_EQ(a.use_count(), Rc<Tracked>::saturation_floor);
        Rc<Tracked> d = a;
        EXPECT_EQ(a.use_count(), Rc<Tracked>::saturated);
        EXPECT_FALSE(c.is_unique());
        // A write through a pinned record copies it, as for any shared record.
        bool copy_freed = false;
        c.make_mut().freed = &copy_freed;
        EXPECT_NE(c.get(), a.get());
        EXPECT_EQ(a.use_count(), Rc<Tracked>::saturated);
        c = Rc<Tracked>();
        EXPECT_TRUE(copy_freed) << "the copy is a normal record";
        EXPECT_FALSE(freed);
        // Only so that the test itself leaves nothing behind for leak checkers: a and d
        // are the two handles left, so the second release frees the record once.
        Access::set_count(a, 2);
    }
    EXPECT_TRUE(freed);
}

TEST(Rc, CountNearTheTopOfTheWordDoesNotWrapToZero)
{
    using Access = tessary::utils::RcTestAccess<Tracked>;
    bool freed = false;
    auto a = Rc<Tracked>::make(&freed);
    Access::set_count(a, 0xFFFF'FFFFu);
    {
        Rc<Tracked> b = a;  // a plain increment would wrap to 0 here
    }
    EXPECT_EQ(a.use_count(), Rc<Tracked>::saturated);
    EXPECT_FALSE(freed);
    Access::set_count(a, 1);
}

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

// A library loaded at the first call into it: not before, with every argument and the
// result carried through, exceptions passing, and first calls from many threads at once.
#include "lazy_fixture.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Where the libraries are linked as usual, the fixture is there from the start: the
// calls are still checked.
bool fixture_loaded()
{
#ifdef FOLVANE_LAZY_LIBRARIES
    void* handle = ::dlopen("liblazy_fixture.so", RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr)
        ::dlclose(handle);
    return handle != nullptr;
#else
    return false;
#endif
}

TEST(LazyLibraries, TheLibraryLoadsAtTheFirstCallAndEveryArgumentArrives)
{
    EXPECT_FALSE(fixture_loaded());
    EXPECT_EQ(lazy_fixture_sum(1, 2, 3, 4, 5, 6, 7, 8), 204);
#ifdef FOLVANE_LAZY_LIBRARIES
    EXPECT_TRUE(fixture_loaded());
#endif
    EXPECT_EQ(lazy_fixture_sum(8, 7, 6, 5, 4, 3, 2, 1), 120); // through the filled slot

    // Each function's first call goes through the loader's lookup with its own arguments.
    EXPECT_DOUBLE_EQ(lazy_fixture_weigh(1.5, 2, 3, 4, 5, 6, 7, 8, 9.25, 2), 2 * (1.5 + 4 + 9 + 16 + 25 + 36 + 49 + 64 + 83.25));
    char text[64];
    EXPECT_EQ(lazy_fixture_format(text, sizeof text, "%d %.2f %s %.1f", 7, 2.5, "pages", -0.5), 17);
    EXPECT_STREQ(text, "7 2.50 pages -0.5");
    const LazyFixtureQuad quad = lazy_fixture_quad(40);
    EXPECT_EQ(quad.v[0] + quad.v[3], 83);
}

TEST(LazyLibraries, AnExceptionThrownAtTheFirstCallReachesTheCaller)
{
    try {
        lazy_fixture_throw("first");
        FAIL() << "nothing was thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "thrown: first");
    }
    EXPECT_THROW(lazy_fixture_throw("again"), std::runtime_error);
}

TEST(LazyLibraries, ThreadsThatCallFirstAtOnceAllGetTheirAnswer)
{
    // Run alone (as ctest runs each test), the threads also race to open the library.
    std::vector<long> answers(16);
    std::vector<std::thread> threads;
    for (long t = 0; t < 16; ++t)
        threads.emplace_back([&answers, t] { answers[t] = lazy_fixture_scale(t, 3); });
    for (auto& thread : threads)
        thread.join();
    for (long t = 0; t < 16; ++t)
        EXPECT_EQ(answers[t], 3 * t);
}

} // namespace

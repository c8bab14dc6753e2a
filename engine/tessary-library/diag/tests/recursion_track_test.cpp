// Depth limits: each check passes at its limit and fails one above it.
#include "tessary/diag/recursion_track.hpp"

#include "tessary/diag/limits.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tessary::diag;

// A root and `depth` nested tracks of depth one each; back() has total `depth`.
struct Chain {
    // Adds the root first and then links each track to the one before it. A depth of 0 leaves the
    // root alone, with a total of 0.
    explicit Chain(std::size_t depth)
    {
        tracks.emplace_back();
        for (std::size_t i = 0; i < depth; ++i)
            tracks.emplace_back(&tracks.back());
    }
    const RecursionTrack& innermost() const { return tracks.back(); }
    std::deque<RecursionTrack> tracks;  // deque: addresses stay put while growing
};

// Puts the message first and the hints after it in their order, so one comparison covers the whole
// error.
std::vector<std::string> texts(const HintedString& error)
{
    std::vector<std::string> out{error.message().str()};
    for (const auto& h : error.hints())
        out.push_back(h.str());
    return out;
}

TEST(RecursionTrack, CallDepthPassesAtTheLimitAndFailsOneAbove)
{
    // The temporary Chain lives until the end of the full expression, so the tracks that the
    // innermost one points to outlast the check.
    EXPECT_TRUE(check_call_depth(Chain(call_depth_limit).innermost()).has_value());
    auto failed = check_call_depth(Chain(call_depth_limit + 1).innermost());
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), "maximum function call depth exceeded");
}

TEST(RecursionTrack, ShowAndLayoutDepthsCarryTheirHints)
{
    // Going one past the limit must give the message and its hints in this exact order. The limits
    // come from the shared constants, so a changed limit needs no change here.
    EXPECT_TRUE(check_show_depth(Chain(show_depth_limit).innermost()).has_value());
    auto show = check_show_depth(Chain(show_depth_limit + 1).innermost());
    ASSERT_FALSE(show.has_value());
    EXPECT_EQ(texts(show.error()),
              (std::vector<std::string>{"maximum show rule depth exceeded", "maybe a show rule matches its own output",
                                        "maybe there are too deeply nested elements"}));

    EXPECT_TRUE(check_layout_depth(Chain(layout_depth_limit).innermost()).has_value());
    auto layout = check_layout_depth(Chain(layout_depth_limit + 1).innermost());
    ASSERT_FALSE(layout.has_value());
    EXPECT_EQ(texts(layout.error()), (std::vector<std::string>{"maximum layout depth exceeded",
                                                               "try to reduce the amount of nesting in your layout"}));
}

TEST(RecursionTrack, ShowRulesOnOneTrackCountTowardsTheCallLimit)
{
    // Starts two below the limit, at 78. Two show rules bring the total to 80, which passes, the
    // third makes it 81, which fails, and leaving one brings it back to 80. The failure is
    // therefore not remembered once the depth has dropped.
    Chain chain(call_depth_limit - 2);
    RecursionTrack& track = chain.tracks.back();
    track.enter_show_rule();
    track.enter_show_rule();
    EXPECT_TRUE(check_call_depth(track).has_value());  // total exactly 80
    track.enter_show_rule();
    EXPECT_FALSE(check_call_depth(track).has_value());
    track.leave_show_rule();
    EXPECT_TRUE(check_call_depth(track).has_value());
}

TEST(RecursionTrack, RootAlwaysPasses)
{
    // Show rules entered on the root do not count towards the depth: after 201 of them even a
    // limit of 0 passes.
    RecursionTrack root;
    root.enter_show_rule();
    for (int i = 0; i < 200; ++i)
        root.enter_show_rule();
    EXPECT_TRUE(root.within(0));
    EXPECT_TRUE(check_call_depth(root).has_value());
}

TEST(RecursionTrack, KnownBoundCachesPassedDepthsAndStaysCorrect)
{
    // The depth is 10 throughout. The bound is the smallest limit that has passed so far: 80, then
    // 72 once the tighter question passes. A limit of 90 is at least 72 and so needs no walk. The
    // limit 9 fails and must leave the bound alone, and 10 lies below the bound, so it has to be
    // worked out afresh.
    Chain chain(10);
    const RecursionTrack& inner = chain.innermost();
    EXPECT_TRUE(inner.within(80));
    EXPECT_EQ(inner.known_bound(), 80u);
    EXPECT_TRUE(inner.within(72));
    EXPECT_EQ(inner.known_bound(), 72u);
    EXPECT_TRUE(inner.within(90));      // answered from the cache, bound unchanged
    EXPECT_EQ(inner.known_bound(), 72u);
    EXPECT_FALSE(inner.within(9));      // a failed answer is never cached
    EXPECT_EQ(inner.known_bound(), 72u);
    EXPECT_TRUE(inner.within(10));
}

TEST(RecursionTrack, ParallelChecksOfOneTrackAgree)
{
    Chain chain(70);
    const RecursionTrack& shared = chain.innermost();
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    // The index t is captured by value because the loop changes it while the threads run. The
    // chain and the counter are shared by reference.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                std::size_t limit = (t % 2 == 0) ? layout_depth_limit : call_depth_limit;
                // The real depth is 70, so both limits must pass and 69 must fail. A cached bound
                // that wrongly covered 69 would be counted here.
                if (!shared.within(limit) || shared.within(69))
                    ++wrong;
            }
        });
    // Joining comes before the counter is read and before the chain goes out of scope, since the
    // threads use both by reference.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    // The threads ask with two different limits in no fixed order, so either one may be the bound
    // that remains.
    EXPECT_TRUE(shared.known_bound() == layout_depth_limit || shared.known_bound() == call_depth_limit);
}

// The shape hash tells routes apart by each level's depth and file, and by the length
// of the chain; a kept hash must follow a show rule entered and left on its track.
TEST(RecursionTrack, ShapeHashFollowsEveryLevelAndShowRules)
{
    auto file = *tessary::syntax::FileId::from_raw(1);
    RecursionTrack root;
    RecursionTrack a(&root);
    RecursionTrack b(&root);
    // Two tracks with the same depth, file and outer track hash alike, so the hash does not depend
    // on which object is asked.
    EXPECT_EQ(a.shape_hash(), b.shape_hash());

    RecursionTrack deeper(&root, std::nullopt, 2);
    RecursionTrack in_file(&root, file);
    RecursionTrack longer(&a);
    // Adds a level without adding depth. Its total equals that of a, yet its hash must differ
    // because the chain is one track longer.
    RecursionTrack zero(&a, std::nullopt, 0);
    const std::vector<platform::memo::Hash128> shapes{root.shape_hash(), a.shape_hash(), deeper.shape_hash(),
                                                      in_file.shape_hash(), longer.shape_hash(),
                                                      zero.shape_hash()};
    // Compares each pair once: six shapes give fifteen pairs.
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j)
            EXPECT_NE(shapes[i], shapes[j]) << i << " and " << j;

    const platform::memo::Hash128 before = b.shape_hash();
    // A plain track counts one level, and the show rule raises it to two, which is the shape of
    // deeper. The hash kept from before must not be returned here.
    b.enter_show_rule();
    EXPECT_EQ(b.shape_hash(), deeper.shape_hash());
    {
        // A track made under the raised level hashes it.
        RecursionTrack nested(&b);
        RecursionTrack nested_deeper(&deeper);
        EXPECT_EQ(nested.shape_hash(), nested_deeper.shape_hash());
    }
    // The inner block has ended by now, so no nested track is alive that took its hash under the
    // raised level.
    b.leave_show_rule();
    EXPECT_EQ(b.shape_hash(), before);
}

TEST(RecursionTrack, ParallelShapeHashesAgree)
{
    // Two equal chains are built so that the expected hash comes from fresh. No hash of chain has
    // been asked for yet when the threads start, so they compute it at the same time and must
    // still agree.
    Chain chain(40);
    Chain fresh(40);
    const platform::memo::Hash128 expected = fresh.innermost().shape_hash();
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                if (chain.innermost().shape_hash() != expected)
                    ++wrong;
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The body names no file of its own, so the answer for main_file has to come from the track
// outside it.
TEST(RecursionTrack, ContainsLooksThroughOuterTracks)
{
    auto main_file = *tessary::syntax::FileId::from_raw(1);
    auto other = *tessary::syntax::FileId::from_raw(2);
    RecursionTrack root;
    RecursionTrack file_track(&root, main_file);
    RecursionTrack body(&file_track);
    EXPECT_TRUE(body.contains(main_file));
    EXPECT_FALSE(body.contains(other));
}

TEST(RecursionTrack, ATrackedLinkRecordsWhatReachesItsOuterTrack)
{
    namespace memo = platform::memo;
    auto main_file = *tessary::syntax::FileId::from_raw(1);
    auto other = *tessary::syntax::FileId::from_raw(2);
    Chain outer(3);
    RecursionTrack file_track(&outer.innermost(), main_file);  // depth 4
    memo::Constraint<RecursionTracking> constraint;
    // The link reaches file_track through the tracked handle, so what it asks there is written to
    // constraint. It adds no depth itself, and body adds 2, so a question of within(6) on body
    // arrives as within(4).
    const RecursionTrack link(memo::Tracked<RecursionTracking>(file_track, &constraint));
    RecursionTrack body(&link, std::nullopt, 2);  // depth 6

    EXPECT_TRUE(body.within(6));
    EXPECT_FALSE(body.within(5));
    EXPECT_TRUE(body.within(6)) << "asked again: answered once";
    EXPECT_TRUE(body.contains(main_file));
    EXPECT_FALSE(body.contains(other));
    // Five questions leave four records. The repeated within(6) is answered from the bound that
    // body already knows. The others are recorded in order as within(4), within(3),
    // contains(main_file) and contains(other).
    const auto records = constraint.take();
    ASSERT_EQ(records.size(), 4u);
    // Questions below the link's own levels never reach it.
    EXPECT_EQ(records[0].call.value, 4u);
    EXPECT_EQ(records[1].call.value, 3u);

    // The records hold on a route that answers alike, not on a deeper one.
    EXPECT_TRUE(memo::records_hold<RecursionTracking>(records, file_track));
    // With one more outer level the file track sits at depth 5. The recorded yes to within(4)
    // would now be a no, so the records must not hold.
    Chain deeper(4);
    RecursionTrack deeper_file(&deeper.innermost(), main_file);
    EXPECT_FALSE(memo::records_hold<RecursionTracking>(records, deeper_file));
    // The depth is 4 as before, but the file differs. Here the two contains answers are what no
    // longer match.
    RecursionTrack other_file(&outer.innermost(), other);
    EXPECT_FALSE(memo::records_hold<RecursionTracking>(records, other_file));
}

} // namespace

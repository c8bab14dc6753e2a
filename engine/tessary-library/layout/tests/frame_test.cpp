// frame_test.cpp - frames: adding, inlining, moving, resizing and wrapping; shared lists and
// their cached hashes; the finite-number rule; the page view; deep nesting and threads.
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/introspection/layout_index.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/introspection/metadata.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout/layout_stub.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace tessary::layout {

// A stand-in for the payloads other libraries complete: a text run with a name.
struct TestRun {
    // Hash and debug text are both made from this string, so runs with equal text hash alike.
    std::string text;
};

// The specialization has to be declared before anything instantiates the template for TestRun, so
// it precedes the helpers that wrap runs in frame items.
template <>
struct FrameItemPayload<TestRun> {
    static constexpr FrameItemKind kind = FrameItemKind::Text;
    static void hash(platform::memo::SipHasher& h, const TestRun& run) { h.write_str(run.text); }
    static void debug(std::string& out, const TestRun& run) { out += "Text(" + run.text + ")"; }
};

namespace {

constexpr double frame_inf = std::numeric_limits<double>::infinity();
constexpr double frame_nan = std::numeric_limits<double>::quiet_NaN();

AbsLength frame_pt(double v) { return AbsLength::pt(v); }
Point at(double x, double y) { return {frame_pt(x), frame_pt(y)}; }
Size size(double x, double y) { return {frame_pt(x), frame_pt(y)}; }
FrameItem run(std::string text) { return frame_item_of(TestRun{std::move(text)}); }

// A frame of `n` text items named t0, t1, ... at (i, 0).
Frame filled(std::size_t n, FrameKind kind = FrameKind::Soft, Size s = size(10, 10))
{
    Frame frame = kind == FrameKind::Soft ? frame_new(s) : frame_new_hard(s);
    // filled(3) gives t0 at (0, 0), t1 at (1, 0) and t2 at (2, 0), so both the text and the x
    // position tell which entry ended up where.
    for (std::size_t i = 0; i < n; ++i)
        frame_push(frame, at(static_cast<double>(i), 0), run("t" + std::to_string(i)));
    return frame;
}

// The texts of the items, groups shown as "G".
std::string texts(const Frame& frame)
{
    std::string out;
    // Just the top level is listed. Anything that is not a TestRun prints as "G", so a tag would
    // look like a group here.
    for (const FrameEntry& entry : frame.entries())
        out += (out.empty() ? "" : " ") + (entry.item.as<TestRun>() ? entry.item.as<TestRun>()->text : std::string("G"));
    return out;
}

std::vector<Point> positions(const Frame& frame)
{
    std::vector<Point> out;
    for (const FrameEntry& entry : frame.entries())
        out.push_back(entry.position);
    return out;
}

// The result is dereferenced at once, so the name must be one that label_new accepts.
foundations::Label label(const char* name) { return *foundations::label_new(name); }

// A start tag of a metadata element located at {n, 0}.
FrameItem start_tag(std::uint64_t n)
{
    foundations::Content element = introspection::metadata_new(foundations::Value(foundations::Str("m")));
    // The location goes onto the element before the tag is made from it; the debug and layout
    // index tests identify the tag by this location.
    foundations::content_set_location(element, foundations::Location{n, 0});
    return FrameItem::tag(introspection::Tag::start(element, true));
}

TEST(FramePushFrame, InlinesSmallSoftChildrenAndGroupsTheRest)
{
    struct Case {
        const char* name;
        std::size_t parent_entries;
        std::size_t child_entries;
        FrameKind child_kind;
        std::string expected;
    };
    // The limit lies between five and six entries: a soft child of five is inlined, one of six
    // becomes a group. An empty parent takes even six directly, and a hard child is grouped at any
    // size, including zero.
    const Case cases[] = {
        {"six soft into a filled frame: one group", 1, 6, FrameKind::Soft, "t0 G"},
        {"six soft into an empty frame: the entries", 0, 6, FrameKind::Soft, "t0 t1 t2 t3 t4 t5"},
        {"five soft: inlined on top", 2, 5, FrameKind::Soft, "t0 t1 t0 t1 t2 t3 t4"},
        {"hard child: one group", 1, 2, FrameKind::Hard, "t0 G"},
        {"empty hard child: still one group", 0, 0, FrameKind::Hard, "G"},
        {"empty soft child: nothing", 1, 0, FrameKind::Soft, "t0"},
    };
    for (const Case& c : cases) {
        Frame parent = filled(c.parent_entries);
        frame_push_frame(parent, at(3, 4), filled(c.child_entries, c.child_kind));
        EXPECT_EQ(texts(parent), c.expected) << c.name;
        // Each case leaves at least one entry, so back() is valid. If the last entry is a text
        // run, the child was inlined or empty and the group checks do not apply.
        const FrameEntry& last = parent.entries().back();
        if (const GroupItem* group = last.item.as_group()) {
            EXPECT_EQ(last.position, at(3, 4)) << c.name;
            EXPECT_EQ(group->frame.kind(), c.child_kind) << c.name;
            EXPECT_TRUE(transform_is_identity(group->transform)) << c.name;
            // A group made by a plain push carries nothing but the child frame: no clip, label or
            // logical parent.
            EXPECT_FALSE(group->clip || group->label || group->parent) << c.name;
        }
    }
}

TEST(FrameInline, ShiftsAtTheLayerAndSharesOrCopiesTheChildList)
{
    // Inlined in the middle at a non-zero position: order kept, positions shifted.
    Frame parent = filled(2);
    // Index 1 puts the child between the parent's two entries. The child's t1 moves from (1, 0) to
    // (11, 20), while the parent's own t1 stays at (1, 0).
    frame_inline(parent, 1, at(10, 20), filled(2));
    EXPECT_EQ(texts(parent), "t0 t0 t1 t1");
    EXPECT_EQ(positions(parent), (std::vector<Point>{at(0, 0), at(10, 20), at(11, 20), at(1, 0)}));

    // An empty parent at (0, 0) takes the child's list over, cached hash included.
    Frame child = filled(3);
    // Hashing first fills the cache, so there is a value whose transfer can be checked after the
    // inlining.
    const platform::memo::Hash128 hash = frame_items_hash(child);
    // A second holder of the same list: it proves the sharing below and later shows that inlining
    // leaves a shared list untouched.
    Frame keeper = child;
    Frame empty = frame_new(size(1, 1));
    frame_inline(empty, 0, Point{}, child);
    EXPECT_TRUE(empty.shares_items_with(keeper));
    EXPECT_EQ(empty.cached_items_hash(), hash);

    // A shared child is copied, so its other holder keeps its entries.
    Frame into = filled(1);
    // The parent already has an entry and the offset is not zero, so the list cannot simply be
    // taken over; its entries are added to the parent's own.
    frame_inline(into, 1, at(0, 1), keeper);
    EXPECT_EQ(texts(into), "t0 t0 t1 t2");
    EXPECT_EQ(texts(keeper), "t0 t1 t2");
    EXPECT_EQ(keeper.cached_items_hash(), hash);

    // Past the last entry is an engine fault, not a write.
    EXPECT_THROW(frame_inline(into, 5, Point{}, filled(1)), utils::InternalFault);
    // With four entries, index 4 would still append; 5 is the first index out of range.
    EXPECT_THROW(frame_insert(into, 5, Point{}, run("x")), utils::InternalFault);
    frame_push_front(into, Point{}, run("front"));
    // An index equal to the entry count is valid and appends.
    frame_insert(into, into.entry_count(), Point{}, run("back"));
    EXPECT_EQ(texts(into), "front t0 t0 t1 t2 back");
}

TEST(FrameTranslate, MovesEntriesAndASetBaselineOnly)
{
    Frame frame = filled(2);
    (void)frame_items_hash(frame);
    Frame copy = frame;
    // Negative zero counts as zero too, so the shared list is not detached for it.
    frame_translate(frame, Point{frame_pt(0), AbsLength::raw(-0.0)});
    EXPECT_TRUE(frame.shares_items_with(copy)) << "a zero offset copies nothing";
    // A default Hash128 stands for "not computed", so this shows that the cached hash survived.
    EXPECT_NE(frame.cached_items_hash(), platform::memo::Hash128{});

    // A real offset has to give the frame its own list; the copy keeps its old positions and its
    // cached hash.
    frame_translate(frame, at(0, 5));
    EXPECT_EQ(positions(frame), (std::vector<Point>{at(0, 5), at(1, 5)}));
    // Moving the content does not create a baseline where none was set.
    EXPECT_FALSE(frame.baseline());
    EXPECT_EQ(positions(copy), (std::vector<Point>{at(0, 0), at(1, 0)}));
    EXPECT_NE(copy.cached_items_hash(), platform::memo::Hash128{});

    frame.set_baseline(frame_pt(7));
    frame_translate(frame, at(2, 5));
    // The baseline follows the vertical offset alone: 7pt + 5pt = 12pt, with the 2pt in x playing
    // no part. The size does not change either.
    EXPECT_EQ(frame.baseline(), frame_pt(12));
    EXPECT_EQ(frame.size(), size(10, 10));
}

TEST(FrameResize, AlignsTheContentInTheNewSize)
{
    using enum FixedAlignment;
    struct Case {
        const char* name;
        Size target;
        FixedAlignment x;
        FixedAlignment y;
        Point offset;
    };
    // The offset is the extra space times the alignment's share. From 10 by 10 to 20 by 30, Center
    // gives (20 - 10) / 2 = 5 and End gives 30 - 10 = 20. Shrinking to 4 by 6 makes both negative:
    // 4 - 10 = -6 for End and (6 - 10) / 2 = -2 for Center.
    const Case cases[] = {
        {"center and end", size(20, 30), Center, End, at(5, 20)},
        {"same size", size(10, 10), End, End, at(0, 0)},
        {"start", size(20, 30), Start, Start, at(0, 0)},
        {"smaller moves up and left", size(4, 6), End, Center, at(-6, -2)},
    };
    for (const Case& c : cases) {
        Frame frame = filled(1);
        frame.set_baseline(frame_pt(1));
        EXPECT_EQ(frame_resize(frame, c.target, c.x, c.y), c.offset) << c.name;
        EXPECT_EQ(frame.size(), c.target) << c.name;
        EXPECT_EQ(frame.entries()[0].position, c.offset) << c.name;
        // The baseline travels with the content: set at 1pt, it ends at 21pt in the first case.
        EXPECT_EQ(frame.baseline(), frame_pt(1) + c.offset.y) << c.name;
    }
    Frame frame = filled(1);
    // An infinite target is refused as an engine fault, so resizing cannot bring in a size that
    // frame_new would reject.
    EXPECT_THROW(frame_resize(frame, Size{AbsLength::raw(frame_inf), frame_pt(1)}, Start, Start), utils::InternalFault);
}

TEST(FrameWrapping, GroupsTheContentKeepingSizeAndBaseline)
{
    // The shape is irrelevant; the clip case needs just some curve to find again in the group.
    const Curve clip{{{CurveItem::Kind::Move, {}}, {CurveItem::Kind::Close, {}}}};
    const foundations::Location parent{7, 9};
    struct Case {
        const char* name;
        // One signature covers all four operations, so each receives the curve and the location
        // even if it ignores them. The lambdas capture nothing and therefore convert to this plain
        // function pointer.
        void (*wrap)(Frame&, const Curve&, foundations::Location);
        bool wraps_empty;
    };
    const Case cases[] = {
        {"transform", [](Frame& f, const Curve&, foundations::Location) {
             frame_transform(f, Transform::translate(AbsLength::pt(1), AbsLength::pt(2)));
         }, false},
        {"clip", [](Frame& f, const Curve& c, foundations::Location) { frame_clip(f, c); }, false},
        {"parent", [](Frame& f, const Curve&, foundations::Location p) { frame_set_parent(f, p, 1); }, false},
        {"label", [](Frame& f, const Curve&, foundations::Location) { frame_label(f, label("wrapped")); }, true},
    };
    for (const Case& c : cases) {
        Frame empty = frame_new_hard(size(3, 4));
        c.wrap(empty, clip, parent);
        // Transform, clip and parent leave an empty frame empty. A label still adds a group,
        // because the group is what holds the label.
        EXPECT_EQ(empty.entry_count(), c.wraps_empty ? 1U : 0U) << c.name;

        Frame frame = filled(2, FrameKind::Hard, size(3, 4));
        frame.set_baseline(frame_pt(2));
        c.wrap(frame, clip, parent);
        ASSERT_EQ(frame.entry_count(), 1U) << c.name;
        EXPECT_EQ(frame.entries()[0].position, Point{}) << c.name;
        EXPECT_EQ(frame.size(), size(3, 4)) << c.name;
        EXPECT_EQ(frame.baseline(), frame_pt(2)) << c.name;
        // Wrapping turns the outer frame soft, and the original hard kind moves inward with the
        // content. The outer frame can thus be inlined into a parent while the group keeps its
        // boundary.
        EXPECT_EQ(frame.kind(), FrameKind::Soft) << c.name;
        const GroupItem* group = frame.entries()[0].item.as_group();
        ASSERT_NE(group, nullptr) << c.name;
        EXPECT_EQ(group->frame.kind(), FrameKind::Hard) << c.name;
        EXPECT_EQ(texts(group->frame), "t0 t1") << c.name;
        // Each property may differ from its default in just the case of that name, so an operation
        // that sets a second property fails here.
        EXPECT_EQ(transform_is_identity(group->transform), std::string(c.name) != "transform") << c.name;
        EXPECT_EQ(group->clip.has_value(), std::string(c.name) == "clip") << c.name;
        EXPECT_EQ(group->label.has_value(), std::string(c.name) == "label") << c.name;
        // Compares location and number together; the 1 is the value the parent case passes to
        // frame_set_parent.
        EXPECT_EQ(group->parent == std::optional<GroupParent>(GroupParent{parent, 1}), std::string(c.name) == "parent")
            << c.name;
    }
}

TEST(FrameCopies, ShareTheListUntilOneChanges)
{
    Frame frame = filled(3);
    const platform::memo::Hash128 before = frame_items_hash(frame);
    // The second call must return the same value, now that the first has filled the cache.
    EXPECT_EQ(frame_items_hash(frame), before);
    Frame copy = frame;
    EXPECT_TRUE(copy.shares_items_with(frame));
    EXPECT_EQ(copy.cached_items_hash(), before) << "a copy carries the cell";

    // The change detaches the frame that is written to; the copy keeps the old list together with
    // its hash.
    frame_push(frame, at(9, 9), run("new"));
    EXPECT_FALSE(copy.shares_items_with(frame));
    EXPECT_EQ(frame.cached_items_hash(), platform::memo::Hash128{}) << "a change resets the cell";
    EXPECT_EQ(texts(copy), "t0 t1 t2");
    EXPECT_EQ(copy.cached_items_hash(), before);
    EXPECT_NE(frame_items_hash(frame), before);

    // Equal entries hash alike whatever list holds them; positions, payloads and nested
    // frames all count.
    EXPECT_EQ(frame_items_hash(filled(3)), before);
    Frame moved = filled(3);
    frame_translate(moved, at(0, 1));
    EXPECT_NE(frame_items_hash(moved), before);
    Frame outer_a = frame_new(size(1, 1));
    Frame outer_b = frame_new(size(1, 1));
    // Hard children force a group, so both outer frames hold one entry at the same position and
    // differ only inside the nested frame.
    frame_push_frame(outer_a, Point{}, filled(1, FrameKind::Hard));
    frame_push_frame(outer_b, Point{}, filled(2, FrameKind::Hard));
    EXPECT_NE(frame_items_hash(outer_a), frame_items_hash(outer_b));
    // Both labelled frames wrap the same content, which leaves the label as the sole difference.
    Frame labelled = outer_a;
    frame_label(labelled, label("x"));
    Frame labelled_other = outer_a;
    frame_label(labelled_other, label("y"));
    EXPECT_NE(frame_items_hash(labelled), frame_items_hash(labelled_other));
}

TEST(FramePrependAll, PutsTheItemsBelowTheOthersInTheirOrder)
{
    struct Case {
        const char* name;
        std::size_t existing;
        std::vector<std::string> added;
        Point origin;
        const char* texts;
        Point first;
    } cases[] = {
        {"before existing items", 2, {"a", "b", "c"}, at(3, -4), "a b c t0 t1", at(3, -4)},
        {"into an empty frame", 0, {"a", "b"}, at(1, 2), "a b", at(1, 2)},
        {"nothing to add", 2, {}, at(5, 5), "t0 t1", at(0, 0)},
        {"a non-finite origin becomes 0", 1, {"a"}, Point{AbsLength::raw(frame_inf), AbsLength::raw(frame_nan)}, "a t0", at(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame frame = filled(c.existing);
        // Holds the list from before the change, so the prepend has to work on a separate one.
        const Frame before = frame;
        std::vector<FrameItem> items;
        for (const std::string& text : c.added)
            items.push_back(run(text));
        frame_prepend_all(frame, c.origin, std::move(items));
        EXPECT_EQ(texts(frame), c.texts);
        // Each case ends with at least one entry. Where nothing is added, the first is the old t0,
        // still at (0, 0) although the origin is (5, 5).
        EXPECT_EQ(positions(frame).front(), c.first);
        // The origin is a position shared by the added items, not a shift: they do not advance,
        // and their order in the list alone sets them apart.
        for (std::size_t i = 0; i < c.added.size(); ++i)
            EXPECT_EQ(frame.entries()[i].position, c.first) << "every added item sits at the origin";
        if (!c.added.empty()) {
            EXPECT_EQ(texts(before), texts(filled(c.existing))) << "a copy made before keeps its list";
        }
    }
}

TEST(FrameNumbers, NonFiniteSizesAreRefusedAndOtherNumbersBecomeZero)
{
    // One infinite axis of either sign is enough for a refusal.
    for (Size bad : {Size{AbsLength::raw(frame_inf), frame_pt(1)}, Size{frame_pt(1), AbsLength::raw(-frame_inf)}})
        EXPECT_THROW((void)frame_new(bad), utils::InternalFault) << size_debug(bad);
    EXPECT_THROW((void)frame_new_hard(Size{AbsLength::raw(frame_inf), frame_pt(1)}), utils::InternalFault);
    Frame frame = filled(1);
    // Changing the size later is held to the same rule as creating the frame.
    EXPECT_THROW(frame.set_size(Size{AbsLength::raw(frame_inf), frame_pt(1)}), utils::InternalFault);

    frame_push(frame, Point{AbsLength::raw(frame_inf), AbsLength::raw(frame_nan)}, run("far"));
    // Unlike a size, a position is repaired: infinity and NaN both become 0, so the item lands at
    // the origin.
    EXPECT_EQ(frame.entries()[1].position, Point{});
    frame.set_baseline(AbsLength::raw(-frame_inf));
    EXPECT_EQ(frame.baseline(), AbsLength());
    // The axes are treated apart: the infinite x counts as 0, while the 1pt in y still moves both
    // entries from (0, 0) to (0, 1).
    frame_translate(frame, Point{AbsLength::raw(frame_inf), frame_pt(1)});
    EXPECT_EQ(positions(frame), (std::vector<Point>{at(0, 1), at(0, 1)}));
    // The transform is cleaned number by number as well, so the finite 1 and 2pt survive next to
    // the zeros.
    frame_transform(frame, Transform{Ratio{frame_inf}, Ratio{frame_nan}, Ratio{1}, Ratio{-frame_inf}, AbsLength::raw(frame_inf), frame_pt(2)});
    // The transform has wrapped both entries in one group, which is now the first entry.
    const Transform& t = frame.entries()[0].item.as_group()->transform;
    EXPECT_EQ(t, (Transform{Ratio{0}, Ratio{0}, Ratio{1}, Ratio{0}, AbsLength(), frame_pt(2)}));
}

TEST(FrameDebug, PrintsItemsAndNestedFrames)
{
    Frame frame = filled(1);
    // A soft frame of two entries would be inlined; the hard kind keeps it as a nested group in
    // the output.
    Frame inner = filled(2, FrameKind::Hard);
    frame_push_frame(frame, Point{}, inner);
    // Of the location {3, 0}, the debug text shows just the 3.
    frame_push(frame, Point{}, FrameItem::tag(introspection::Tag::end(foundations::Location{3, 0}, {}, true)));
    // An empty hard frame is still pushed as a group, hence the "Group Frame []" in the text.
    frame_push_frame(frame, Point{}, frame_new_hard(size(1, 1)));
    frame_push(frame, Point{}, start_tag(4));
    EXPECT_EQ(frame_debug(frame), "Frame [Text(t0), Group Frame [Text(t0), Text(t1)], End(Location(3)), Group Frame [], "
                                  "Start(metadata, Location(4))]");
    EXPECT_EQ(frame_item_debug(frame.entries()[1].item), "Group Frame [Text(t0), Text(t1)]");
    EXPECT_EQ(frame_debug(Frame()), "Frame []");
}

TEST(FramePageView, ExposesGroupsAndTags)
{
    Frame frame = filled(1);
    Frame inner = filled(1);
    // Wraps the inner content in a group that carries the logical parent.
    frame_set_parent(inner, foundations::Location{5, 6}, 0);
    frame_push_frame(frame, at(1, 2), frame_new_hard(size(1, 1)));
    // Inlining places that group directly among the frame's entries as item 2, without another
    // group around it.
    frame_inline(frame, frame.entry_count(), Point{}, inner);
    frame_push(frame, at(3, 3), FrameItem::tag(introspection::Tag::end(foundations::Location{1, 1}, {}, true)));
    // The checks go through the interface that introspection reads, not through Frame's own
    // members.
    const introspection::FrameView& view = frame;
    ASSERT_EQ(view.item_count(), 4U);
    // Text runs are of no interest to the view and are reported as Other.
    EXPECT_EQ(view.item(0).kind, introspection::FrameItemView::Kind::Other);
    const introspection::FrameItemView group = view.item(1);
    EXPECT_EQ(group.kind, introspection::FrameItemView::Kind::Group);
    EXPECT_EQ(group.point, at(1, 2));
    // The view points at the nested frame in place instead of handing out a copy.
    EXPECT_EQ(group.frame, &frame.entries()[1].item.as_group()->frame);
    // The group from the plain push has no logical parent, in contrast to item 2.
    EXPECT_FALSE(group.logical_parent);
    EXPECT_EQ(view.item(2).logical_parent, (foundations::Location{5, 6}));
    const introspection::FrameItemView tag = view.item(3);
    EXPECT_EQ(tag.kind, introspection::FrameItemView::Kind::Tag);
    EXPECT_EQ(tag.point, at(3, 3));
    EXPECT_EQ(tag.tag->location, (foundations::Location{1, 1}));
}

TEST(FramePageView, TheLayoutIndexPlacesTagsThroughGroups)
{
    Frame inner = frame_new_hard(size(50, 50));
    frame_push(inner, at(10, 20), start_tag(1));
    // Wraps the content in a group scaled by 2 about the origin, which maps the tag from (10, 20)
    // to (20, 40).
    frame_transform(inner, transform_scale_at(Ratio{2}, Ratio{2}, Point{}));
    Frame page = frame_new(size(100, 100));
    frame_push(page, at(1, 1), start_tag(2));
    // The wrapped frame is soft with one entry, so it is inlined and its group sits at (5, 5).
    frame_push_frame(page, at(5, 5), inner);
    const introspection::PageView pages[] = {{&page, std::nullopt, foundations::content_empty()}};
    const introspection::LayoutIndex index = introspection::introspect_pages(pages);
    // Pages are counted from 1. This tag lies directly on the page and keeps its position.
    EXPECT_EQ(index.position(foundations::Location{2, 0}), (introspection::Position{1, at(1, 1)}));
    // The scale applies before the group's position: (20, 40) + (5, 5) = (25, 45).
    EXPECT_EQ(index.position(foundations::Location{1, 0}), (introspection::Position{1, at(25, 45)}));
}

TEST(Fragments, HoldExactlyOneFrameWhenAskedFor)
{
    Frame one = fragment_into_frame(fragment_from_frame(filled(2)));
    EXPECT_EQ(texts(one), "t0 t1");
    // Tries one count on either side of the single permitted one: no frame, and one too many.
    for (std::size_t count : {0U, 2U}) {
        Fragment fragment;
        fragment.frames.resize(count);
        try {
            (void)fragment_into_frame(std::move(fragment));
            // Reached just when nothing was thrown. The try block replaces EXPECT_THROW because
            // the message is checked too.
            ADD_FAILURE() << count << " frames were taken for one";
        } catch (const utils::InternalFault& fault) {
            EXPECT_STREQ(fault.what(), "expected exactly one frame");
        }
    }
}

TEST(FrameThreads, HashingOneSharedListAgrees)
{
    Frame shared = frame_new(size(1, 1));
    // The first child is inlined into the empty frame and the other 49 become groups, so hashing
    // has nested lists to visit as well.
    for (int i = 0; i < 50; ++i)
        frame_push_frame(shared, at(i, 0), filled(6));
    // Computed on a separately built equal frame, so the shared list is still unhashed when the
    // threads start.
    const platform::memo::Hash128 expected = [] {
        Frame same = frame_new(size(1, 1));
        for (int i = 0; i < 50; ++i)
            frame_push_frame(same, at(i, 0), filled(6));
        return frame_items_hash(same);
    }();
    // Sized before the threads start: each thread writes its own slot and the vector does not
    // reallocate meanwhile.
    std::vector<platform::memo::Hash128> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t] {
            // Copying shares the list, so all eight threads ask for the hash of the same one.
            Frame copy = shared;
            seen[t] = frame_items_hash(copy);
        });
    // Joining comes before reading the results; it also ends the threads' use of the local
    // variables they captured by reference.
    for (std::thread& thread : threads)
        thread.join();
    for (const platform::memo::Hash128& h : seen)
        EXPECT_EQ(h, expected);
}

TEST(FrameDepth, AMillionNestedGroupsAreWalkedWithoutRecursion)
{
    constexpr int depth = 1'000'000;
    Frame frame = filled(1);
    const foundations::Label name = label("level");
    // Each label adds one group around the content, which makes a nesting of a million levels. A
    // walk with one call per level could exhaust the stack.
    for (int i = 0; i < depth; ++i)
        frame_label(frame, name);
    const platform::memo::Hash128 hash = frame_items_hash(frame);
    EXPECT_NE(hash, platform::memo::Hash128{});
    // Shares the content one level further in. It serves the hash comparison and keeps the inner
    // levels alive later.
    Frame shallower = frame.entries()[0].item.as_group()->frame;
    EXPECT_NE(frame_items_hash(shallower), hash);

    const std::string text = frame_debug(frame);
    // One opening per level and one closing bracket per frame: 7 + 1,000,000 * 13 + 8 + 1,000,001
    // = 14,000,016 characters.
    EXPECT_EQ(text.size(), std::string("Frame [").size() + depth * std::string("Group Frame [").size() +
                               std::string("Text(t0)").size() + (depth + 1));
    // After the innermost text there is nothing but closing brackets.
    EXPECT_EQ(text.find("Text(t0)"), text.size() - std::string("Text(t0)").size() - (depth + 1));

    // Dropping the last copy takes the nesting apart without recursion, also when a
    // copy of an inner level lives on.
    frame = Frame();
    // The inner levels are still held, so dropping the outer frame must leave them intact; the
    // next line releases them.
    EXPECT_EQ(shallower.entry_count(), 1U);
    shallower = Frame();
}

TEST(LayoutStub, MakesEmptyFramesOfTheRegionSize)
{
    foundations::Routines routines;
    // The stub has to be installed before the engine uses the table; the pointer is checked
    // because the loop calls through it.
    install_layout_stub(routines);
    ASSERT_NE(routines.layout_single_frame, nullptr);
    foundations::Sink sink;
    diag::RecursionTrack route;
    foundations::EngineContext engine{sink, route, nullptr, &routines};
    struct Case {
        Size region;
        Size expected;
    };
    // A frame size must be finite, so an unbounded region height becomes 0 while the 20pt width is
    // kept.
    const Case cases[] = {
        {size(100, 50), size(100, 50)},
        {Size{frame_pt(20), AbsLength::raw(frame_inf)}, size(20, 0)},
    };
    introspection::LocationSplitter locator(introspection::LocationSource{});
    for (const Case& c : cases) {
        diag::SourceResult<Frame> frame = routines.layout_single_frame(
            engine, foundations::content_empty(), locator, foundations::StyleChain(), Region{c.region, {}});
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->size(), c.expected);
        EXPECT_TRUE(frame->is_empty());
    }
}

} // namespace
} // namespace tessary::layout

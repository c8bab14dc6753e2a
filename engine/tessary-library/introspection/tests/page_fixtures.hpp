// page_fixtures.hpp - hand-built pages for layout index tests: frames of tags and groups,
// and located elements (metadata carrying a name, so that entries are easy to read).
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/introspection/metadata.hpp"
#include "tessary/introspection/page_view.hpp"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tessary::introspection::testing {

// The second half is fixed, so two calls with the same n give equal locations and tests can name
// an element by its number alone.
inline foundations::Location loc(std::uint64_t n) { return foundations::Location{n, 0x5eed}; }

inline layout::Point at(double x, double y) { return {layout::AbsLength::raw(x), layout::AbsLength::raw(y)}; }

// A located metadata element whose value is its name.
inline foundations::Content located(std::string_view name, std::uint64_t n, std::string_view label = {})
{
    foundations::Content c = metadata_new(foundations::Value(foundations::Str(name)));
    foundations::content_set_location(c, loc(n));
    // An empty label means none is attached. Other text must be accepted by label_new, because its
    // result is dereferenced unchecked.
    if (!label.empty())
        foundations::content_set_label(c, *foundations::label_new(label));
    return c;
}

// Works only for metadata whose value is a string, as located() makes it.
inline std::string name_of(const foundations::Content& c)
{
    return std::string(foundations::content_fields<MetadataElem>(c).value.value.as_str().view());
}

// Items are kept in the order of the calls. They hold plain pointers to tags and child frames
// owned by the same object, so both stores must keep addresses stable, and the frame must outlive
// whatever reads its items.
class TestFrame final : public FrameView {
public:
    std::size_t item_count() const override { return m_items.size(); }
    FrameItemView item(std::size_t i) const override { return m_items[i]; }

    TestFrame& start(foundations::Content c, layout::Point p = {}, bool indexed = true)
    {
        return tag(Tag::start(std::move(c), indexed), p);
    }
    TestFrame& end(std::uint64_t n, platform::memo::Hash128 key, bool indexed = true)
    {
        return tag(Tag::end(loc(n), key, indexed), {});
    }
    // A sub-frame, built by the caller through the returned reference.
    TestFrame& group(layout::Point p, layout::Transform t = {}, std::optional<std::uint64_t> parent = {})
    {
        // The child lives on the heap, so item.frame stays valid when m_children grows. Unlike the
        // other builders this returns the child, so a chained call adds to the sub-frame and not
        // to this frame.
        auto& child = m_children.emplace_back(std::make_unique<TestFrame>());
        FrameItemView item;
        item.kind = FrameItemView::Kind::Group;
        item.point = p;
        item.frame = child.get();
        item.transform = t;
        if (parent)
            item.logical_parent = loc(*parent);
        m_items.push_back(item);
        return *child;
    }
    TestFrame& other()
    {
        m_items.push_back(FrameItemView{});
        return *this;
    }

private:
    TestFrame& tag(Tag t, layout::Point p)
    {
        // The item needs the address of the stored tag, not of the parameter, which is gone after
        // the return.
        const Tag& stored = m_tags.emplace_back(std::move(t));
        FrameItemView item;
        item.kind = FrameItemView::Kind::Tag;
        item.point = p;
        item.tag = &stored;
        m_items.push_back(item);
        return *this;
    }

    std::vector<FrameItemView> m_items;
    // A deque because adding at its end leaves references to existing elements valid; a growing
    // vector would move the tags and leave item.tag dangling.
    std::deque<Tag> m_tags;
    std::vector<std::unique_ptr<TestFrame>> m_children;
};

} // namespace tessary::introspection::testing

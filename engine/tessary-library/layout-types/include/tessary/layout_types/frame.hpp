// frame.hpp - Frame: a laid-out box of a fixed size holding positioned items.
//
// Every layouter builds frames, nests child frames into parents and hands them on; a
// page is one frame, and export walks its items depth first through the groups. Frames
// are values: copies share one item list, which is copied only when a copy that shares
// it changes (frame_items_make_mut), so earlier copies never see a change.
//
// Design notes (the invariants every operation here keeps):
//  1. Sizes are finite. Making a frame, resizing it or wrapping it with a non-finite size
//     is an engine fault (utils::InternalFault), never a frame.
//  2. Positions, the baseline and group transforms are finite: an arithmetic result that
//     is infinite or NaN is stored as 0, so export never meets inf or nan.
//  3. The list's cached hash is 0 or the hash of its current entries; every change resets
//     it, a copy of the list carries it along.
//  4. Walks over nested frames (hashing, debug texts, dropping the last copy) keep their
//     own stack: a frame nested a million levels deep neither overflows the call stack
//     nor costs more than one visit per entry.
//
// Item payloads that belong to the text, paint and image code (glyph runs, shapes,
// images, link areas) are held behind an operations table: those libraries sit above
// this one (a tiling paint holds a frame), so they complete the declared payload types
// and specialise FrameItemPayload; this library only moves, clones, hashes and prints
// them.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/introspection/page_view.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/geometry/alignment_fold.hpp"
#include "tessary/geometry/curve.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/geometry/size.hpp"
#include "tessary/geometry/transform.hpp"
#include "tessary/utils/rc.hpp"
#include "tessary/utils/ref_count.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tessary::layout {

class Frame;
struct GroupItem;

// Payloads completed by the libraries that make them.
struct GlyphRun;   // a shaped glyph run (text)
struct Shape;      // geometry, optional fill and fill rule, optional stroke, source span (paint)
struct ImageItem;  // a shared image, its size and source span (images)
struct LinkItem;   // a link destination and the size of its area (model)

// A library that completes a payload type T specialises this with
//   static constexpr FrameItemKind kind;                        // Text, Shape, Image or Link
//   static void hash(platform::memo::SipHasher&, const T&);
//   static void debug(std::string&, const T&);                  // the item's whole debug text
// and makes items with frame_item_of(T).
template <typename T>
struct FrameItemPayload;

// The order is fixed: it is the order of the item kinds in hashes.
enum class FrameItemKind : std::uint8_t { Group = 0, Text = 1, Shape = 2, Image = 3, Link = 4, Tag = 5 };

struct FrameItemOps {
    FrameItemKind kind;
    void (*destroy)(void* payload) noexcept;
    void* (*clone)(const void* payload);
    // Null for groups, whose frames the walkers of frame.cpp visit themselves.
    void (*hash)(platform::memo::SipHasher& hasher, const void* payload);
    void (*debug)(std::string& out, const void* payload);
};

// One item of a frame: a group, a tag or a payload of another library. Owns its group or
// tag, and a copy clones it; the payload of another library is shared by the copies.
class FrameItem {
public:
    [[nodiscard]] static FrameItem group(GroupItem group);
    [[nodiscard]] static FrameItem tag(introspection::Tag tag);
    // Takes over a heap payload described by `ops`; used by frame_item_of.
    [[nodiscard]] static FrameItem adopt(void* payload, const FrameItemOps& ops) noexcept
    {
        return FrameItem(payload, ops);
    }

    FrameItem(const FrameItem& other)
        : m_payload(other.m_payload != nullptr ? other.m_ops->clone(other.m_payload) : nullptr), m_ops(other.m_ops)
    {
    }
    FrameItem(FrameItem&& other) noexcept
        : m_payload(std::exchange(other.m_payload, nullptr)), m_ops(other.m_ops)
    {
    }
    FrameItem& operator=(const FrameItem& other)
    {
        FrameItem copy(other);
        swap(copy);
        return *this;
    }
    FrameItem& operator=(FrameItem&& other) noexcept
    {
        FrameItem moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~FrameItem()
    {
        if (m_payload != nullptr)
            m_ops->destroy(m_payload);
    }
    void swap(FrameItem& other) noexcept
    {
        std::swap(m_payload, other.m_payload);
        std::swap(m_ops, other.m_ops);
    }

    [[nodiscard]] FrameItemKind kind() const noexcept { return m_ops->kind; }
    [[nodiscard]] const FrameItemOps& ops() const noexcept { return *m_ops; }
    [[nodiscard]] const void* payload() const noexcept { return m_payload; }

    [[nodiscard]] const GroupItem* as_group() const noexcept;
    [[nodiscard]] GroupItem* as_group_mut() noexcept;
    [[nodiscard]] const introspection::Tag* as_tag() const noexcept;
    // The payload when the item was made by frame_item_of<T>, else null.
    template <typename T>
    [[nodiscard]] const T* as() const noexcept;

private:
    FrameItem(void* payload, const FrameItemOps& ops) noexcept : m_payload(payload), m_ops(&ops) {}

    void* m_payload;
    const FrameItemOps* m_ops;
};

// A payload of another library, shared by the copies of its item: nothing changes such
// a payload once it is made, and frames are copied wholesale (a page takes the lines of
// a cached paragraph, a cache hands out its stored frames), so a copy only counts one
// more holder instead of copying a glyph run with all its glyphs.
template <typename T>
struct SharedFramePayload {
    utils::RefCount count;
    T value;
};

template <typename T>
inline constexpr FrameItemOps frame_item_ops_of{
    FrameItemPayload<T>::kind,
    [](void* p) noexcept {
        auto* shared = static_cast<SharedFramePayload<T>*>(p);
        if (shared->count.release())
            delete shared;
    },
    [](const void* p) -> void* {
        auto* shared = static_cast<SharedFramePayload<T>*>(const_cast<void*>(p));
        shared->count.retain();
        return shared;
    },
    [](platform::memo::SipHasher& h, const void* p) {
        FrameItemPayload<T>::hash(h, static_cast<const SharedFramePayload<T>*>(p)->value);
    },
    [](std::string& out, const void* p) {
        FrameItemPayload<T>::debug(out, static_cast<const SharedFramePayload<T>*>(p)->value);
    },
};

template <typename T>
[[nodiscard]] FrameItem frame_item_of(T payload)
{
    static_assert(FrameItemPayload<T>::kind != FrameItemKind::Group && FrameItemPayload<T>::kind != FrameItemKind::Tag);
    return FrameItem::adopt(new SharedFramePayload<T>{{}, std::move(payload)}, frame_item_ops_of<T>);
}

template <typename T>
const T* FrameItem::as() const noexcept
{
    return m_ops == &frame_item_ops_of<T> ? &static_cast<const SharedFramePayload<T>*>(m_payload)->value : nullptr;
}

// An item at its position in the frame (from the frame's top-left corner, y downwards).
struct FrameEntry {
    Point position;
    FrameItem item;
};

// The shared block of a frame: the entries in painting order (the last one on top) and
// the cached hash of the entries.
struct FrameItems {
    mutable foundations::CachedHash hash;
    std::vector<FrameEntry> entries;
};

// Soft frames may be dissolved into a parent; hard frames stay one unit.
enum class FrameKind : std::uint8_t { Soft = 0, Hard = 1 };

class Frame final : public introspection::FrameView {
public:
    // The default frame: 0 × 0, no baseline, no entries, soft.
    Frame() = default;
    Frame(const Frame& other) noexcept;
    Frame(Frame&& other) noexcept;
    Frame& operator=(const Frame& other) noexcept;
    Frame& operator=(Frame&& other) noexcept;
    ~Frame() override;

    // --- simple operations ---
    [[nodiscard]] Size size() const noexcept { return m_size; }
    [[nodiscard]] std::optional<AbsLength> baseline() const noexcept { return m_baseline; }
    [[nodiscard]] FrameKind kind() const noexcept { return m_kind; }
    [[nodiscard]] std::span<const FrameEntry> entries() const noexcept;
    [[nodiscard]] std::size_t entry_count() const noexcept { return entries().size(); }
    [[nodiscard]] bool is_empty() const noexcept { return entries().empty(); }

    // A non-finite size is an engine fault.
    void set_size(Size size);
    // An infinite baseline is stored as 0.
    void set_baseline(AbsLength baseline) noexcept;
    void set_kind(FrameKind kind) noexcept { m_kind = kind; }

    // True when both frames hold the same list (a copy not changed since).
    [[nodiscard]] bool shares_items_with(const Frame& other) const noexcept;
    // The list's cached hash as it stands; 0 until it is computed.
    [[nodiscard]] platform::memo::Hash128 cached_items_hash() const noexcept;
    // The address of the shared list (null for none): two frames with the same one hold
    // the same entries, for as long as either of them lives.
    [[nodiscard]] const void* items_identity() const noexcept { return m_items.get(); }
    // That address as the key of a store that keeps a copy of the frame, and so the list,
    // with what it keeps under it: no other list can come to lie there meanwhile. None for
    // a frame without a list.
    [[nodiscard]] std::optional<platform::memo::Hash128> items_key() const noexcept
    {
        if (!m_items)
            return std::nullopt;
        return platform::memo::Hash128{reinterpret_cast<std::uintptr_t>(m_items.get()), 0};
    }

    // --- the read-only view of the layout index ---
    [[nodiscard]] std::size_t item_count() const override { return entry_count(); }
    [[nodiscard]] introspection::FrameItemView item(std::size_t i) const override;

private:
    friend Frame frame_new(Size size);
    friend Frame frame_new_hard(Size size);
    friend std::vector<FrameEntry>& frame_items_make_mut(Frame& frame);
    friend void frame_inline(Frame& frame, std::size_t layer, Point position, Frame child);
    friend void frame_translate(Frame& frame, Point offset);
    friend Point frame_resize(Frame& frame, Size target, FixedAlignment x, FixedAlignment y);
    friend void frame_group(Frame& frame, GroupItem group);
    friend platform::memo::Hash128 frame_items_hash(const Frame& frame);
    friend struct FrameWalk;

    // Drops a list; the last reference takes nested frames apart without recursion.
    static void release(utils::Rc<FrameItems> items) noexcept;

    Size m_size;
    std::optional<AbsLength> m_baseline;
    utils::Rc<FrameItems> m_items;  // null: no entries, and nothing shared
    FrameKind m_kind = FrameKind::Soft;
};

// The logical parent of a group: the element its content belongs after, and the flag the
// tag-tree builder of PDF export gives meaning to (0 or 1).
struct GroupParent {
    foundations::Location location;
    std::uint8_t flag = 0;

    friend constexpr bool operator==(const GroupParent&, const GroupParent&) = default;
};

// A nested frame drawn with a transform, perhaps clipped, labelled or filed under a
// logical parent.
struct GroupItem {
    Frame frame;
    Transform transform;
    std::optional<Curve> clip;
    std::optional<foundations::Label> label;
    std::optional<GroupParent> parent;
};

// --- making and filling frames ---
// An empty soft or hard frame; a non-finite size is an engine fault.
[[nodiscard]] Frame frame_new(Size size);
[[nodiscard]] Frame frame_new_hard(Size size);
// Appends the entry on top of the others.
void frame_push(Frame& frame, Point position, FrameItem item);
// Inserts the entry below all others.
void frame_push_front(Frame& frame, Point position, FrameItem item);
// Inserts the items below all others, all at `origin`, keeping their order: the first of
// them is drawn first.
void frame_prepend_all(Frame& frame, Point origin, std::vector<FrameItem> items);
// Inserts the entry at `index`; an index past the entry count is an engine fault.
void frame_insert(Frame& frame, std::size_t index, Point position, FrameItem item);
// Adds the child at the position: its entries themselves when it is soft and either this
// frame is empty or the child has at most 5 entries, else one group holding the child.
void frame_push_frame(Frame& frame, Point position, Frame child);
// Moves the child's entries in at index `layer`, shifted by the position; the child's size,
// baseline and kind are dropped. An index past the entry count is an engine fault.
void frame_inline(Frame& frame, std::size_t layer, Point position, Frame child);
// The entries, ready to change: a shared list is copied first; the cached hash is reset.
[[nodiscard]] std::vector<FrameEntry>& frame_items_make_mut(Frame& frame);

// --- moving and wrapping ---
// Shifts every entry and a set baseline; nested frames are not visited.
void frame_translate(Frame& frame, Point offset);
// Gives the frame the target size and moves its content by the free space as aligned;
// returns the offset. A non-finite target is an engine fault.
Point frame_resize(Frame& frame, Size target, FixedAlignment x, FixedAlignment y);
// Wraps the content into one group at (0, 0) with the settings of `group` (whose frame
// is replaced); the outer frame is soft and keeps size and baseline.
void frame_group(Frame& frame, GroupItem group);
// These three leave an empty frame unchanged; frame_label wraps an empty frame too.
void frame_transform(Frame& frame, Transform transform);
void frame_clip(Frame& frame, Curve clip);
void frame_label(Frame& frame, foundations::Label label);
void frame_set_parent(Frame& frame, foundations::Location parent, std::uint8_t flag);

// --- hashing and debug texts ---
// The hash of the entries, cached in the list.
[[nodiscard]] platform::memo::Hash128 frame_items_hash(const Frame& frame);
// Size, baseline, kind, then the hash of the entries.
void frame_hash(platform::memo::SipHasher& hasher, const Frame& frame);
// "Frame [" the items' debug texts ", "-separated "]"; a group prints "Group " and its
// frame's text.
[[nodiscard]] std::string frame_debug(const Frame& frame);
[[nodiscard]] std::string frame_item_debug(const FrameItem& item);

} // namespace tessary::layout

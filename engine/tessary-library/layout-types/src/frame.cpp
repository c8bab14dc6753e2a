// frame.cpp - frames: copy-on-write item lists, the building and wrapping operations, and
// the walks over nested frames (hash, debug text, dropping), each with its own stack.
#include "tessary/layout_types/frame.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/small_vec.hpp"

#include <bit>
#include <cmath>
#include <iterator>

namespace tessary::layout {

namespace {

using platform::memo::Hash128;
using platform::memo::SipHasher;

// Infinities and NaN both become 0, so positions, baselines and group transforms that pass through
// here stay finite. Sizes take the stricter way of require_finite and throw.
double finite_or_zero(double v) noexcept { return std::isfinite(v) ? v : 0.0; }
AbsLength finite(AbsLength length) noexcept { return AbsLength::raw(finite_or_zero(length.to_raw())); }
Point finite(Point p) noexcept { return {finite(p.x), finite(p.y)}; }
Transform finite(Transform t) noexcept
{
    return {Ratio{finite_or_zero(t.sx.value)}, Ratio{finite_or_zero(t.ky.value)}, Ratio{finite_or_zero(t.kx.value)},
            Ratio{finite_or_zero(t.sy.value)}, finite(t.tx), finite(t.ty)};
}
// The sum is checked again because two finite lengths can overflow to infinity; a coordinate that
// does falls back to 0.
Point add(Point a, Point b) noexcept { return finite(Point{a.x + b.x, a.y + b.y}); }
bool is_zero(Point p) noexcept { return p.x.to_raw() == 0.0 && p.y.to_raw() == 0.0; }

// The caller passes the start of the message in `what`, and the offending size is appended to it.
void require_finite(Size size, const char* what)
{
    if (!size_is_finite(size))
        throw utils::InternalFault(std::string(what) + " with a size that is not finite: " + size_debug(size));
}

// -0.0 and 0.0 are equal lengths, so they feed the same bits.
void write_f64(SipHasher& h, double v) noexcept { h.write_u64(std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v)); }
void write_hash(SipHasher& h, Hash128 v) noexcept
{
    h.write_u64(v.low);
    h.write_u64(v.high);
}

// The hash and debug entries are null because hash_list and the debug walk ask as_group first and
// descend themselves. A new caller of these ops must make the same test. Cloning copies the
// GroupItem, whose Frame copy shares the nested list instead of duplicating it.
const FrameItemOps group_ops{
    FrameItemKind::Group,
    [](void* p) noexcept { delete static_cast<GroupItem*>(p); },
    [](const void* p) -> void* { return new GroupItem(*static_cast<const GroupItem*>(p)); },
    nullptr,
    nullptr,
};

void tag_item_debug(std::string& out, const introspection::Tag& tag)
{
    if (tag.kind == introspection::Tag::Kind::End) {
        out += "End(" + foundations::location_debug(tag.location) + ")";
        return;
    }
    out += "Start(";
    // A start tag without content prints as "Start()"; the location is added when the content has
    // one.
    if (tag.content) {
        out += tag.content->element().name;
        if (std::optional<foundations::Location> location = tag.content->location())
            out += ", " + foundations::location_debug(*location);
    }
    out += ")";
}

// The address of this table, like that of group_ops, also serves as the type test in as_tag and
// as_group.
const FrameItemOps tag_ops{
    FrameItemKind::Tag,
    [](void* p) noexcept { delete static_cast<introspection::Tag*>(p); },
    [](const void* p) -> void* { return new introspection::Tag(*static_cast<const introspection::Tag*>(p)); },
    [](SipHasher& h, const void* p) { introspection::tag_hash(h, *static_cast<const introspection::Tag*>(p)); },
    [](std::string& out, const void* p) { tag_item_debug(out, *static_cast<const introspection::Tag*>(p)); },
};

} // namespace

// The walks that need the frame's list.
struct FrameWalk {
    static const FrameItems* list(const Frame& frame) noexcept { return frame.m_items.get(); }
    static utils::Rc<FrameItems>& rc(Frame& frame) noexcept { return frame.m_items; }

    // Feeds the same single zero count as hash_list does for a list without entries, so a frame
    // that never had a list and one whose list is empty hash alike.
    static Hash128 empty_list_hash() noexcept
    {
        SipHasher h;
        h.write_u64(0);
        return h.finish128();
    }

    static Hash128 child_hash(const Frame& child)
    {
        const FrameItems* items = list(child);
        if (items == nullptr)
            return empty_list_hash();
        // A zero hash stands for "not computed yet". When frame_items_hash drives the walk, nested
        // lists are already cached here, so the fallback does not build up recursion.
        Hash128 cached = items->hash.load();
        return cached != Hash128{} ? cached : frame_items_hash(child);
    }

    static void hash_frame_header(SipHasher& h, const Frame& frame)
    {
        write_f64(h, frame.size().x.to_raw());
        write_f64(h, frame.size().y.to_raw());
        // The presence byte keeps a missing baseline apart from a baseline of 0. The clip, label
        // and parent of a group are written in the same way.
        h.write_u8(frame.baseline() ? 1 : 0);
        if (frame.baseline())
            write_f64(h, frame.baseline()->to_raw());
        h.write_u8(static_cast<std::uint8_t>(frame.kind()));
    }

    static void hash_group(SipHasher& h, const GroupItem& group)
    {
        hash_frame_header(h, group.frame);
        // The nested list goes in as its finished 128-bit hash, so hashing a group costs the same
        // however much its frame holds.
        write_hash(h, child_hash(group.frame));
        const Transform& t = group.transform;
        for (double v : {t.sx.value, t.ky.value, t.kx.value, t.sy.value, t.tx.to_raw(), t.ty.to_raw()})
            write_f64(h, v);
        h.write_u8(group.clip ? 1 : 0);
        if (group.clip)
            curve_hash(h, *group.clip);
        h.write_u8(group.label ? 1 : 0);
        if (group.label)
            h.write_str(foundations::label_name(*group.label));
        h.write_u8(group.parent ? 1 : 0);
        if (group.parent) {
            h.write_u64(group.parent->location.low);
            h.write_u64(group.parent->location.high);
            h.write_u8(group.parent->flag);
        }
    }

    // The hash of one list whose nested lists have their hashes cached (or are empty).
    static Hash128 hash_list(const FrameItems& items)
    {
        SipHasher h;
        // The count comes first, and each entry then gives its position, its kind and its payload.
        // Changing this order changes every list hash.
        h.write_u64(items.entries.size());
        for (const FrameEntry& entry : items.entries) {
            write_f64(h, entry.position.x.to_raw());
            write_f64(h, entry.position.y.to_raw());
            h.write_u8(static_cast<std::uint8_t>(entry.item.kind()));
            // Groups must be caught before the ops are used, since their hash entry is null.
            if (const GroupItem* group = entry.item.as_group())
                hash_group(h, *group);
            else if (entry.item.payload() != nullptr)
                entry.item.ops().hash(h, entry.item.payload());
        }
        return h.finish128();
    }
};

// --- FrameItem ---

FrameItem FrameItem::group(GroupItem group) { return FrameItem(new GroupItem(std::move(group)), group_ops); }

FrameItem FrameItem::tag(introspection::Tag tag) { return FrameItem(new introspection::Tag(std::move(tag)), tag_ops); }

const GroupItem* FrameItem::as_group() const noexcept
{
    // The payload is cast only after the table address matches; for any other item the answer is
    // null.
    return m_ops == &group_ops ? static_cast<const GroupItem*>(m_payload) : nullptr;
}

GroupItem* FrameItem::as_group_mut() noexcept
{
    // Writing through this pointer does not clear the hash cached in the list that holds the item.
    return m_ops == &group_ops ? static_cast<GroupItem*>(m_payload) : nullptr;
}

const introspection::Tag* FrameItem::as_tag() const noexcept
{
    return m_ops == &tag_ops ? static_cast<const introspection::Tag*>(m_payload) : nullptr;
}

// --- Frame ---

Frame::Frame(const Frame& other) noexcept
    : introspection::FrameView(), m_size(other.m_size), m_baseline(other.m_baseline), m_items(other.m_items),
      m_kind(other.m_kind)
{
}

// The list handle is moved, while size, baseline and kind are merely copied and so remain in the
// source.
Frame::Frame(Frame&& other) noexcept
    : introspection::FrameView(), m_size(other.m_size), m_baseline(other.m_baseline),
      m_items(std::move(other.m_items)), m_kind(other.m_kind)
{
}

Frame& Frame::operator=(const Frame& other) noexcept
{
    // The copy takes its reference before the old list is released, so assigning a frame to itself
    // cannot drop the list.
    Frame copy(other);
    *this = std::move(copy);
    return *this;
}

Frame& Frame::operator=(Frame&& other) noexcept
{
    if (this != &other) {
        m_size = other.m_size;
        m_baseline = other.m_baseline;
        m_kind = other.m_kind;
        // The old list is released last, after everything has been read from `other`. That lets
        // `other` be a frame nested inside the very list being dropped.
        release(std::exchange(m_items, std::move(other.m_items)));
    }
    return *this;
}

// Goes through release so that a deep nest is taken apart in a loop. The frames inside have lost
// their lists by the time their own destructors run.
Frame::~Frame() { release(std::move(m_items)); }

void Frame::release(utils::Rc<FrameItems> items) noexcept
{
    if (!items.is_unique())
        return;  // null, or another holder keeps it: one reference less
    // The last reference: take the nested lists out before the entries go, so that
    // dropping them never recurses.
    utils::SmallVec<utils::Rc<FrameItems>, 8> pending;  // most frames nest a few deep
    pending.push_back(std::move(items));
    while (!pending.empty()) {
        utils::Rc<FrameItems> list = std::move(pending.back());
        pending.pop_back();
        // A nested list with another holder just loses this reference; its entries must stay
        // untouched.
        if (!list.is_unique())
            continue;
        // Each turn moves the lists of the direct child groups onto the stack, then drops the
        // current list at the end of the turn. A chain of 10,000 nested groups thus takes 10,000
        // turns, not 10,000 nested destructor calls.
        for (FrameEntry& entry : list.make_mut().entries)
            if (GroupItem* group = entry.item.as_group_mut(); group != nullptr && group->frame.m_items)
                pending.push_back(std::move(group->frame.m_items));
    }
}

// The span borrows from the list, so it must not be kept across a change to the frame.
std::span<const FrameEntry> Frame::entries() const noexcept
{
    if (!m_items)
        return {};
    return m_items->entries;
}

void Frame::set_size(Size size)
{
    require_finite(size, "a frame was sized");
    // Items keep their positions, unlike in frame_resize. The cached list hash stays valid because
    // the size is hashed in the frame header, not in the list.
    m_size = size;
}

void Frame::set_baseline(AbsLength baseline) noexcept { m_baseline = finite(baseline); }

// Two frames that both have no list do not count as sharing.
bool Frame::shares_items_with(const Frame& other) const noexcept
{
    return m_items && m_items.get() == other.m_items.get();
}

// Never computes anything: the result is zero both without a list and before the first
// frame_items_hash.
Hash128 Frame::cached_items_hash() const noexcept { return m_items ? m_items->hash.load() : Hash128{}; }

// The index is not checked, so it must be below the entry count. The view points into this frame's
// list and is valid no longer than that entry.
introspection::FrameItemView Frame::item(std::size_t i) const
{
    const FrameEntry& entry = entries()[i];
    introspection::FrameItemView view;
    view.point = entry.position;
    if (const GroupItem* group = entry.item.as_group()) {
        view.kind = introspection::FrameItemView::Kind::Group;
        view.frame = &group->frame;
        view.transform = group->transform;
        if (group->parent)
            view.logical_parent = group->parent->location;
    } else if (const introspection::Tag* tag = entry.item.as_tag()) {
        view.kind = introspection::FrameItemView::Kind::Tag;
        view.tag = tag;
    }
    return view;
}

// --- making and filling ---

Frame frame_new(Size size)
{
    require_finite(size, "a frame was made");
    Frame frame;
    frame.m_size = size;
    return frame;
}

Frame frame_new_hard(Size size)
{
    Frame frame = frame_new(size);
    frame.m_kind = FrameKind::Hard;
    return frame;
}

// Every change to the entries goes through here: it creates a missing list, gives the frame its
// own copy of a shared one, and forgets the cached hash. Calling it for a mere read would cost a
// copy and a rehash.
std::vector<FrameEntry>& frame_items_make_mut(Frame& frame)
{
    if (!frame.m_items) {
        frame.m_items = utils::Rc<FrameItems>::make();
    } else if (!frame.m_items.is_unique()) {
        utils::Rc<FrameItems> own = utils::Rc<FrameItems>::make(*frame.m_items);
        Frame::release(std::exchange(frame.m_items, std::move(own)));
    }
    FrameItems& items = frame.m_items.make_mut();
    // Cleared before the entries are handed out, so the caller must finish writing before the
    // frame is hashed again, or a stale hash would be cached.
    items.hash.clear();
    return items.entries;
}

void frame_push(Frame& frame, Point position, FrameItem item)
{
    frame_items_make_mut(frame).push_back(FrameEntry{finite(position), std::move(item)});
}

// Each call shifts all existing entries; frame_prepend_all shifts them once for a whole batch.
void frame_push_front(Frame& frame, Point position, FrameItem item)
{
    frame_insert(frame, 0, position, std::move(item));
}

// All items get the same position and keep their order: putting A and B before C gives A, B, C.
void frame_prepend_all(Frame& frame, Point origin, std::vector<FrameItem> items)
{
    // Returning early keeps a shared list shared and its hash cached.
    if (items.empty())
        return;
    const Point position = finite(origin);
    std::vector<FrameEntry> front;
    front.reserve(items.size());
    for (FrameItem& item : items)
        front.push_back(FrameEntry{position, std::move(item)});
    std::vector<FrameEntry>& entries = frame_items_make_mut(frame);
    entries.insert(entries.begin(), std::make_move_iterator(front.begin()), std::make_move_iterator(front.end()));
}

void frame_insert(Frame& frame, std::size_t index, Point position, FrameItem item)
{
    // An index equal to the count is allowed and appends. The check runs before the list is
    // touched, so a throw leaves the frame as it was.
    if (index > frame.entry_count())
        throw utils::InternalFault("an item was inserted at " + std::to_string(index) + " into a frame of " +
                                   std::to_string(frame.entry_count()) + " entries");
    std::vector<FrameEntry>& entries = frame_items_make_mut(frame);
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), FrameEntry{finite(position), std::move(item)});
}

void frame_push_frame(Frame& frame, Point position, Frame child)
{
    constexpr std::size_t inline_limit = 5;
    // A soft child is dissolved into the parent when the parent is empty or the child is small.
    // With six entries it becomes one group in a parent that has items, but six entries in an
    // empty one. A hard child is always kept as a group, even when it has no items.
    if (child.kind() == FrameKind::Soft && (frame.is_empty() || child.entry_count() <= inline_limit)) {
        frame_inline(frame, frame.entry_count(), position, std::move(child));
        return;
    }
    GroupItem group;
    group.frame = std::move(child);
    frame_push(frame, position, FrameItem::group(std::move(group)));
}

// Just the child's items are taken over, placed from index `layer` on; its size, baseline and kind
// are dropped.
void frame_inline(Frame& frame, std::size_t layer, Point position, Frame child)
{
    if (layer > frame.entry_count())
        throw utils::InternalFault("a frame was inlined at " + std::to_string(layer) + " into a frame of " +
                                   std::to_string(frame.entry_count()) + " entries");
    if (child.is_empty())
        return;
    position = finite(position);
    // With nothing to shift or merge, the child's list is taken over whole. It may stay shared,
    // and a hash already cached in it is kept. `layer` can only be 0 here.
    if (is_zero(position) && frame.is_empty()) {
        Frame::release(std::exchange(frame.m_items, std::move(child.m_items)));
        return;
    }
    // This must come before the child's list is examined. If both frames share one list, the
    // parent gets its own copy here, so the insert below never reads from the vector it is
    // growing.
    std::vector<FrameEntry>& entries = frame_items_make_mut(frame);
    const auto at = entries.begin() + static_cast<std::ptrdiff_t>(layer);
    // Read now, because the source is emptied below and the count is still needed for the shift.
    std::size_t count = child.entry_count();
    // Entries are moved when the child is the last holder and copied otherwise, so other holders
    // keep theirs.
    if (child.m_items.is_unique()) {
        std::vector<FrameEntry>& source = child.m_items.make_mut().entries;
        entries.insert(at, std::make_move_iterator(source.begin()), std::make_move_iterator(source.end()));
        source.clear();
    } else {
        entries.insert(at, child.m_items->entries.begin(), child.m_items->entries.end());
    }
    // Shifts just the inserted entries: with layer 2 and three items these are indices 2, 3 and 4.
    // Indices are used because the insert invalidated `at`.
    if (!is_zero(position))
        for (std::size_t i = layer; i < layer + count; ++i)
            entries[i].position = add(entries[i].position, position);
}

// --- moving and wrapping ---

void frame_translate(Frame& frame, Point offset)
{
    // A zero offset leaves before the list is touched, which avoids copying a shared list for
    // nothing.
    if (is_zero(offset))
        return;
    // The baseline moves with the items, and does so even if the frame has none.
    if (frame.m_baseline)
        frame.m_baseline = finite(*frame.m_baseline + offset.y);
    if (frame.is_empty())
        return;
    for (FrameEntry& entry : frame_items_make_mut(frame))
        entry.position = add(entry.position, offset);
}

// Returns how far the items moved. Widening from 100 to 160 shifts them by 0 for Start, 30 for
// Center and 60 for End; narrowing from 100 to 60 with End shifts them by -40.
Point frame_resize(Frame& frame, Size target, FixedAlignment x, FixedAlignment y)
{
    require_finite(target, "a frame was resized");
    if (target == frame.size())
        return {};
    auto shift = [](AbsLength free, FixedAlignment align) {
        switch (align) {
        case FixedAlignment::Start: return AbsLength();
        case FixedAlignment::Center: return 0.5 * free;
        case FixedAlignment::End: return free;
        }
        return AbsLength();
    };
    // Needs the old size, so it is computed before the size is overwritten.
    const Point offset{shift(target.x - frame.size().x, x), shift(target.y - frame.size().y, y)};
    frame.m_size = target;
    frame_translate(frame, offset);
    return offset;
}

// Replaces the frame with a new one of the same size and baseline whose single entry is the old
// frame as a group at the origin. The kind stays with the inner frame, and whatever frame the
// given group held is overwritten.
void frame_group(Frame& frame, GroupItem group)
{
    require_finite(frame.size(), "a frame was wrapped into a group");
    Frame outer = frame_new(frame.size());
    outer.m_baseline = frame.baseline();
    group.transform = finite(group.transform);
    group.frame = std::move(frame);
    frame_push(outer, Point{}, FrameItem::group(std::move(group)));
    frame = std::move(outer);
}

// The items are transformed through the group; the frame's size stays as it was.
void frame_transform(Frame& frame, Transform transform)
{
    if (frame.is_empty())
        return;
    GroupItem group;
    group.transform = transform;
    frame_group(frame, std::move(group));
}

void frame_clip(Frame& frame, Curve clip)
{
    if (frame.is_empty())
        return;
    GroupItem group;
    group.clip = std::move(clip);
    frame_group(frame, std::move(group));
}

// Unlike the transform, clip and parent wrappers, this one also wraps an empty frame, so the label
// is kept even when there is nothing to draw.
void frame_label(Frame& frame, foundations::Label label)
{
    GroupItem group;
    group.label = label;
    frame_group(frame, std::move(group));
}

void frame_set_parent(Frame& frame, foundations::Location parent, std::uint8_t flag)
{
    if (frame.is_empty())
        return;
    GroupItem group;
    group.parent = GroupParent{parent, flag};
    frame_group(frame, std::move(group));
}

// --- hashing and debug texts ---

Hash128 frame_items_hash(const Frame& frame)
{
    const FrameItems* root = frame.m_items.get();
    if (root == nullptr)
        return FrameWalk::empty_list_hash();
    if (Hash128 cached = root->hash.load(); cached != Hash128{})
        return cached;
    // Depth first: a list is hashed once the lists of its groups are.
    struct Open {
        const FrameItems* list;
        std::size_t next;
    };
    // If the root holds a group A and A holds a group B, the lists are finished in the order B, A,
    // root.
    std::vector<Open> open{{root, 0}};
    Hash128 result;
    while (!open.empty()) {
        Open& top = open.back();
        const FrameItems* pending = nullptr;
        // `next` is already past the group when the scan stops, so the walk resumes behind it once
        // the nested list is done.
        while (top.next < top.list->entries.size() && pending == nullptr) {
            const GroupItem* group = top.list->entries[top.next++].item.as_group();
            const FrameItems* nested = group != nullptr ? FrameWalk::list(group->frame) : nullptr;
            if (nested != nullptr && nested->hash.load() == Hash128{})
                pending = nested;
        }
        if (pending != nullptr) {
            // Growing the vector can invalidate `top`, so it must be fetched again before further
            // use.
            open.push_back({pending, 0});
            continue;
        }
        result = FrameWalk::hash_list(*top.list);
        // Storing the hash is what lets the enclosing list read it through child_hash.
        top.list->hash.store(result);
        open.pop_back();
    }
    // The root is the last list to be popped, so this is its hash.
    return result;
}

// The list hash covers neither size, baseline nor kind, so the header is added here.
void frame_hash(SipHasher& hasher, const Frame& frame)
{
    FrameWalk::hash_frame_header(hasher, frame);
    write_hash(hasher, frame_items_hash(frame));
}

namespace {

void leaf_debug(std::string& out, const FrameItem& item)
{
    if (item.payload() != nullptr && item.ops().debug != nullptr)
        item.ops().debug(out, item.payload());
}

// Each opened frame writes its "[" when pushed and its "]" when its entries run out. A group with
// an empty frame gives "Frame [Group Frame []]".
void frames_debug(std::string& out, const Frame& frame)
{
    struct Open {
        std::span<const FrameEntry> entries;
        std::size_t next;
    };
    out += "Frame [";
    std::vector<Open> open{{frame.entries(), 0}};
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == top.entries.size()) {
            out += "]";
            open.pop_back();
            continue;
        }
        if (top.next > 0)
            out += ", ";
        // `next` is advanced before the push below, which may invalidate `top`.
        const FrameItem& item = top.entries[top.next++].item;
        if (const GroupItem* group = item.as_group()) {
            out += "Group Frame [";
            open.push_back({group->frame.entries(), 0});
            continue;
        }
        leaf_debug(out, item);
    }
}

} // namespace

std::string frame_debug(const Frame& frame)
{
    std::string out;
    frames_debug(out, frame);
    return out;
}

// A group prints as it does inside a frame; an item without a debug function gives an empty
// string.
std::string frame_item_debug(const FrameItem& item)
{
    std::string out;
    if (const GroupItem* group = item.as_group()) {
        out += "Group ";
        frames_debug(out, group->frame);
    } else {
        leaf_debug(out, item);
    }
    return out;
}

} // namespace tessary::layout

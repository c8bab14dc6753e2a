// content_add.cpp - the join rules of content.
#include "tessary/foundations/content/content_add.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"

namespace tessary::foundations {

namespace {

// Joins two contents into one sequence: a side that is already a sequence takes in the other, and
// two non-sequences become a new sequence of two. The by-value functions consume their operands,
// while the ref variants only read the right one. The assign variants take the content out of its
// place, leave the empty content there, and store the joined result back.
bool is_sequence(const Content& c) noexcept { return c.is(SequenceElem::table); }

// Appends right (or its children) to a left sequence; right is moved when owned.
template <typename Right>
Content append_to_sequence(Content left, Right&& right)
{
    auto& children = content_fields_mut<SequenceElem>(left).children;
    if (is_sequence(right)) {
        // The children are copied as handles even when right is owned, so other holders of that
        // sequence keep theirs.
        const auto& more = sequence_children(right);
        children.insert(children.end(), more.begin(), more.end());
    } else {
        children.push_back(std::forward<Right>(right));
    }
    return left;
}

} // namespace

Content content_add(Content left, Content right)
{
    if (is_sequence(left))
        return append_to_sequence(std::move(left), std::move(right));
    // Only the right side is a sequence here, so left goes in front: a joined with [b, c] gives
    // [a, b, c], not a nested pair.
    if (is_sequence(right)) {
        auto& children = content_fields_mut<SequenceElem>(right).children;
        children.insert(children.begin(), std::move(left));
        return right;
    }
    std::vector<Content> pair;
    pair.reserve(2);
    pair.push_back(std::move(left));
    pair.push_back(std::move(right));
    return content_sequence(std::move(pair));
}

Content content_add_ref(Content left, const Content& right)
{
    if (is_sequence(left))
        return append_to_sequence(std::move(left), right);
    return content_add(std::move(left), Content(right));
}

void content_add_assign(Content& place, Content other)
{
    // The place gives up its reference first, so that it does not itself keep the record shared
    // while the join writes to it. If the join throws, the place is left empty.
    Content taken = std::exchange(place, content_empty());
    place = content_add(std::move(taken), std::move(other));
}

void content_add_assign_ref(Content& place, const Content& other)
{
    if (&place == &other) {
        // Appending a content to itself: keep a handle before the place is emptied.
        content_add_assign(place, Content(other));
        return;
    }
    Content taken = std::exchange(place, content_empty());
    place = content_add_ref(std::move(taken), other);
}

} // namespace tessary::foundations

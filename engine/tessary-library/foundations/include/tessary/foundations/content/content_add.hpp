// content_add.hpp - joining two contents into the content that shows one after the other.
//
// A sequence on either side is extended instead of nested: a sequence on the left takes
// the right side's children (or the right side itself) at its end, a sequence on the
// right takes the left side at its front; two other contents become a new sequence of
// two. The extended sequence is made unique first, so other holders keep theirs, and a
// sequence owned alone is extended in place: a + b + c + d builds one sequence.
#pragma once

#include "tessary/foundations/content/content.hpp"

namespace tessary::foundations {

[[nodiscard]] Content content_add(Content left, Content right);
// The same join; the right side stays with the caller (what the result keeps of it is
// taken by new references).
[[nodiscard]] Content content_add_ref(Content left, const Content& right);

// `place` afterwards holds its old content followed by `other`; the old content is moved
// out meanwhile, so an unshared sequence in the place is extended without copying.
void content_add_assign(Content& place, Content other);
void content_add_assign_ref(Content& place, const Content& other);

} // namespace tessary::foundations

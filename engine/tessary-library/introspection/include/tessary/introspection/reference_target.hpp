// reference_target.hpp - the operations of referenceable and outlined elements.
//
// A reference to an element, and an outline entry for one, need its supplement (the word
// before its number), the counter that numbers it, and its numbering. Elements offer them
// through the ReferenceTarget capability; elements that appear in outlines offer
// OutlineSource, whose table starts with the same three operations. The operations run
// on completed elements and read only the element's own fields or their defaults, never
// the styles around it.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/introspection/counter_subject.hpp"
#include "tessary/introspection/ref_numbering.hpp"

#include <cstddef>

namespace tessary::introspection {

struct ReferenceTargetOps {
    foundations::Content (*supplement)(const foundations::Content& element) = nullptr;
    CounterSubject (*counter)(const foundations::Content& element) = nullptr;
    // None when the element is not numbered.
    const RefNumbering* (*numbering)(const foundations::Content& element) = nullptr;
};

struct OutlineSourceOps {
    foundations::Content (*supplement)(const foundations::Content& element) = nullptr;
    CounterSubject (*counter)(const foundations::Content& element) = nullptr;
    const RefNumbering* (*numbering)(const foundations::Content& element) = nullptr;
    bool (*outlined)(const foundations::Content& element) = nullptr;
    std::size_t (*level)(const foundations::Content& element) = nullptr;  // at least 1
    foundations::Content (*prefix)(const foundations::Content& element, const foundations::Content& numbers) = nullptr;
    foundations::Content (*body)(const foundations::Content& element) = nullptr;
};

// The element's table of the capability, or none when it does not offer it.
[[nodiscard]] const ReferenceTargetOps* reference_target_ops(const foundations::ElementTable& element);
[[nodiscard]] const OutlineSourceOps* outline_source_ops(const foundations::ElementTable& element);

// The capability entry of a locatable element that offers both tables.
[[nodiscard]] const void* reference_capabilities(foundations::CapabilityId id, const ReferenceTargetOps& reference,
                                                 const OutlineSourceOps& outline) noexcept;

// The prefix of an outline entry: the numbers alone when the supplement is an empty
// sequence, otherwise the supplement, a no-break space and the numbers.
[[nodiscard]] foundations::Content outline_prefix(foundations::Content supplement, const foundations::Content& numbers);

// The level slot of elements whose outline entries all sit at the top: 1.
[[nodiscard]] std::size_t outline_level_one(const foundations::Content& element) noexcept;

} // namespace tessary::introspection

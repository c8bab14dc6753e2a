// tag.hpp - Tag: the start or end marker of a located element, and the tag element.
//
// Realization wraps every located element between a start and an end tag; layout copies
// the tags into the frames, and the layout index reads them back to learn where each
// element ended up. The tag element carries one tag through the content stream; only
// realization makes it.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/location.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <optional>
#include <string>
#include <tuple>

namespace tessary::introspection {

struct Tag {
    enum class Kind : std::uint8_t { Start, End };

    Kind kind = Kind::Start;
    std::optional<foundations::Content> content;  // Start: the element, which carries its location
    foundations::Location location;               // End: the element the tag closes
    platform::memo::Hash128 key;                  // End: the element key of location assignment
    bool indexed = false;                         // recorded by the layout index
    bool marked = false;                          // opens or closes a structure tag in PDF export

    [[nodiscard]] static Tag start(foundations::Content content, bool indexed, bool marked = false);
    [[nodiscard]] static Tag end(foundations::Location location, platform::memo::Hash128 key, bool indexed,
                                 bool marked = false);
};

// The location of the element a tag belongs to. A start tag whose content has no
// location is an internal fault: realization locates an element before it tags it.
[[nodiscard]] foundations::Location tag_location(const Tag& tag);

// Kind; for an end tag the location and the key, for a start tag the content's hash;
// then the two flags.
void tag_hash(platform::memo::SipHasher& hasher, const Tag& tag);
[[nodiscard]] std::string tag_debug(const Tag& tag);
[[nodiscard]] bool tag_equal(const Tag& a, const Tag& b);

struct TagElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        Tag tag;
        static constexpr auto members = std::tuple{foundations::internal<&Fields::tag, "tag">()};
    };
    static constexpr std::string_view debug_name = "TagElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// Tag content, already marked as prepared so that realization does not prepare it again.
[[nodiscard]] foundations::Content tag_content_new(Tag tag);

// The content with `label` set, replacing an earlier one; a shared record is copied first,
// so other holders keep theirs.
[[nodiscard]] foundations::Content content_labelled(foundations::Content content, foundations::Label label);

} // namespace tessary::introspection

namespace tessary::foundations {

template <>
struct FieldTraits<introspection::Tag> {
    [[nodiscard]] static bool equal(const introspection::Tag& a, const introspection::Tag& b)
    {
        return introspection::tag_equal(a, b);
    }
    static void hash(platform::memo::SipHasher& h, const introspection::Tag& t) { introspection::tag_hash(h, t); }
    static void debug(std::string& out, const introspection::Tag& t) { out += introspection::tag_debug(t); }
};

} // namespace tessary::foundations

// tag.cpp - tags, their hash and text form, and the tag element's record.
#include "tessary/introspection/tag.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <fmt/format.h>

namespace tessary::introspection {

namespace fnd = tessary::foundations;

// Builds start and end tags and gives them a location, a hash, a debug text and an equality, all
// of which branch on the kind. A start tag carries the element itself and draws its location from
// it, while an end tag carries a location and a key, so readers check the kind before touching
// either set of fields. A finished tag is then moved into a TagElem, whose content is marked
// prepared before it is handed out.
Tag Tag::start(fnd::Content content, bool indexed, bool marked)
{
    Tag t;
    t.kind = Kind::Start;
    t.content = std::move(content);
    t.indexed = indexed;
    t.marked = marked;
    return t;
}

Tag Tag::end(fnd::Location location, platform::memo::Hash128 key, bool indexed, bool marked)
{
    Tag t;
    t.kind = Kind::End;
    t.location = location;
    t.key = key;
    t.indexed = indexed;
    t.marked = marked;
    return t;
}

fnd::Location tag_location(const Tag& tag)
{
    if (tag.kind == Tag::Kind::End)
        return tag.location;
    // A start tag's element must have been given its location before this is asked.
    if (!tag.content || !tag.content->location())
        throw utils::InternalFault("a start tag holds an element without a location");
    return *tag.content->location();
}

void tag_hash(platform::memo::SipHasher& h, const Tag& tag)
{
    h.write_u8(static_cast<std::uint8_t>(tag.kind));
    if (tag.kind == Tag::Kind::End) {
        h.write_u64(tag.location.low);
        h.write_u64(tag.location.high);
        h.write_u64(tag.key.low);
        h.write_u64(tag.key.high);
    } else if (tag.content) {
        fnd::content_hash(h, *tag.content);
    }
    // The flags are hashed for both kinds, as tag_equal compares them for both.
    h.write_u8(tag.indexed ? 1 : 0);
    h.write_u8(tag.marked ? 1 : 0);
}

std::string tag_debug(const Tag& tag)
{
    // Each word is padded to 16 digits with the high one first, so high 1 and low 2 keep their
    // places in one 32-digit number. The two flags are not shown.
    if (tag.kind == Tag::Kind::End)
        return fmt::format("End({:016x}{:016x}, {:016x}{:016x})", tag.location.high, tag.location.low, tag.key.high,
                           tag.key.low);
    return "Start(" + (tag.content ? fnd::element_debug_text(*tag.content) : std::string()) + ")";
}

bool tag_equal(const Tag& a, const Tag& b)
{
    if (a.kind != b.kind || a.indexed != b.indexed || a.marked != b.marked)
        return false;
    if (a.kind == Tag::Kind::End)
        return a.location == b.location && a.key == b.key;
    // Two start tags without content are equal. Once a has content, the first test has shown that
    // b has it too, so both dereferences are valid.
    return a.content.has_value() == b.content.has_value() && (!a.content || fnd::content_equal(*a.content, *b.content));
}

constexpr fnd::FieldTableOf<TagElem::Fields> TagElem::fields = fnd::field_table<TagElem>();

namespace {

const void* tag_capabilities(fnd::CapabilityId id)
{
    static const fnd::MarkerOps transparent;
    return id == fnd::LabelTransparent::id ? &transparent : nullptr;
}

constexpr fnd::ElementTable make_tag_table()
{
    fnd::ElementTable t = fnd::declared_element_table<TagElem, fnd::Constructor::Own>(
        "tag", "Tag",
        "Holds a tag for a locatable element that was realized.\n\n"
        "All layouters handle it; the element it holds becomes available for introspection in the "
        "next iteration.");
    t.element_construct = &construct_forbidden;
    t.element_capability = &tag_capabilities;
    return t;
}

} // namespace

const fnd::ElementTable TagElem::table = make_tag_table();

fnd::Content tag_content_new(Tag tag)
{
    fnd::Content content = fnd::content_new<TagElem>({.tag = std::move(tag)});
    fnd::content_mark_prepared(content);
    return content;
}

fnd::Content content_labelled(fnd::Content content, fnd::Label label)
{
    fnd::content_set_label(content, label);
    return content;
}

} // namespace tessary::introspection

// names.hpp - HTML tag and attribute names and attribute lists.
//
// Names are held as interned ids of their exact text (no case folding: DIV and div are two
// names). Names written by documents are checked here; the names the engine itself uses
// are constants interned directly. An attribute list keeps the order in which pairs were
// appended, holds a name twice when it was appended twice, and is shared until written.
#pragma once

#include "tessary/diag/hinted_string.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/utils/eco_vec.hpp"
#include "tessary/utils/pico.hpp"

#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace tessary::html {

struct HtmlTagName {
    utils::InternedStr id = utils::InternedStr::from_raw(0);
    // A constant name of the engine (inline or built in, never the process table).
    [[nodiscard]] static HtmlTagName constant(std::string_view text) { return {utils::pico_intern_static(text)}; }
    [[nodiscard]] std::string text() const { return std::string(utils::pico_resolve(id).view()); }
    friend bool operator==(const HtmlTagName&, const HtmlTagName&) = default;
};

struct HtmlAttrName {
    utils::InternedStr id = utils::InternedStr::from_raw(0);
    [[nodiscard]] static HtmlAttrName constant(std::string_view text) { return {utils::pico_intern_static(text)}; }
    [[nodiscard]] std::string text() const { return std::string(utils::pico_resolve(id).view()); }
    friend bool operator==(const HtmlAttrName&, const HtmlAttrName&) = default;
};

class HtmlAttrs {
public:
    using Pair = std::pair<HtmlAttrName, foundations::Str>;

    void push(HtmlAttrName name, foundations::Str value) { m_pairs.push_back({name, std::move(value)}); }
    [[nodiscard]] std::size_t size() const noexcept { return m_pairs.size(); }
    [[nodiscard]] bool empty() const noexcept { return m_pairs.empty(); }
    [[nodiscard]] auto begin() const noexcept { return m_pairs.begin(); }
    [[nodiscard]] auto end() const noexcept { return m_pairs.end(); }
    // The value of the last pair of that name, or none.
    [[nodiscard]] const foundations::Str* find(HtmlAttrName name) const noexcept;

    // Same length and, pair by pair, the same name and the same value bytes.
    friend bool operator==(const HtmlAttrs& a, const HtmlAttrs& b);

private:
    utils::EcoVec<Pair> m_pairs;
};

// A valid tag name's id, or the message that says why the text is none.
[[nodiscard]] std::expected<HtmlTagName, std::string> html_tag_new(std::string_view text);
// A valid attribute name's id, or the message.
[[nodiscard]] std::expected<HtmlAttrName, std::string> html_attr_new(std::string_view text);

// One entry per pair in list order; a repeated name keeps its first place and its last
// value.
// A string, or a symbol's current text; any other value fails with the cast message for
// `str`.
[[nodiscard]] diag::HintedResult<foundations::Str> html_cast_str(foundations::Value value);

[[nodiscard]] foundations::Dictionary html_attrs_to_dict(const HtmlAttrs& attrs);
// HtmlAttrs([("class", "a"), ("id", "b")]).
void html_attrs_debug(std::string& out, const HtmlAttrs& attrs);

} // namespace tessary::html

namespace tessary::foundations {

// A string or a symbol whose text is a valid tag name.
template <>
struct Cast<html::HtmlTagName> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<Str>::is(v); }
    [[nodiscard]] static diag::HintedResult<html::HtmlTagName> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};

// A dictionary whose keys are valid attribute names and whose values are strings (or
// symbols); the first bad entry, in dictionary order, fails the cast.
template <>
struct Cast<html::HtmlAttrs> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Dictionary); }
    [[nodiscard]] static diag::HintedResult<html::HtmlAttrs> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Dictionary); }
};

template <>
struct FieldTraits<html::HtmlTagName> {
    [[nodiscard]] static Value to_value(const html::HtmlTagName& t) { return Value(Str(t.text())); }
    [[nodiscard]] static bool equal(const html::HtmlTagName& a, const html::HtmlTagName& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const html::HtmlTagName& t) { h.write_u64(t.id.raw()); }
    static void debug(std::string& out, const html::HtmlTagName& t) { out += "<" + t.text() + ">"; }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};

template <>
struct FieldTraits<html::HtmlAttrs> {
    [[nodiscard]] static Value to_value(const html::HtmlAttrs& a) { return Value(html::html_attrs_to_dict(a)); }
    [[nodiscard]] static bool equal(const html::HtmlAttrs& a, const html::HtmlAttrs& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const html::HtmlAttrs& a)
    {
        h.write_u64(a.size());
        for (const auto& [name, value] : a) {
            h.write_u64(name.id.raw());
            h.write_str(value.view());
        }
    }
    static void debug(std::string& out, const html::HtmlAttrs& a) { html::html_attrs_debug(out, a); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Dictionary); }
};

} // namespace tessary::foundations

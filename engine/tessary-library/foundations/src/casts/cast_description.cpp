// cast_description.cpp - descriptions, their unions and the failure message.
#include "tessary/foundations/casts/cast_description.hpp"

#include "tessary/foundations/values/join_natural.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/values/str.hpp"

#include <algorithm>
#include <string>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tessary::foundations {

// Describes what a cast accepts and turns a failed cast into a readable error. Descriptions are
// single values, types, anything, or unions of these, and joining them keeps the order of first
// appearance, which is also the order in the message. The error function walks a description into
// a list of texts, joins them with "or" and then uses the same list to decide which hint fits the
// value that was found.
CastSpec CastSpec::one_value(Value value, std::string_view docs)
{
    CastSpec spec(Kind::OneValue);
    spec.m_value = std::move(value);
    spec.m_docs = docs;
    return spec;
}

CastSpec CastSpec::of_type(const TypeTable& type)
{
    CastSpec spec(Kind::OfType);
    // Only the address is kept, so the type table must outlive the description. Equality also
    // relies on this: two type descriptions are equal only when they point to the same table.
    spec.m_type = &type;
    return spec;
}

CastSpec CastSpec::any_of(std::vector<CastSpec> members)
{
    CastSpec spec(Kind::AnyOf);
    spec.m_members = std::move(members);
    return spec;
}

bool operator==(const CastSpec& a, const CastSpec& b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case CastSpec::Kind::AnyValue: return true;
    // The docs count as well, so equal values with different docs remain separate members of a
    // union.
    case CastSpec::Kind::OneValue: return ops_equal(a.m_value, b.m_value) && a.m_docs == b.m_docs;
    case CastSpec::Kind::OfType: return a.m_type == b.m_type;
    case CastSpec::Kind::AnyOf: return a.m_members == b.m_members;
    }
    return false;
}

CastSpec cast_info_union(CastSpec left, CastSpec right)
{
    using Kind = CastSpec::Kind;
    auto contains = [](const std::vector<CastSpec>& list, const CastSpec& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    };
    // Two unions merge into one flat list: [int, str] with [str, float] gives [int, str, float].
    // Without this case the right union would be added as a single nested member.
    if (left.kind() == Kind::AnyOf && right.kind() == Kind::AnyOf) {
        std::vector<CastSpec> members = left.members();
        for (const CastSpec& m : right.members())
            if (!contains(members, m))
                members.push_back(m);
        return CastSpec::any_of(std::move(members));
    }
    if (left.kind() == Kind::AnyOf) {
        std::vector<CastSpec> members = left.members();
        if (!contains(members, right))
            members.push_back(std::move(right));
        return CastSpec::any_of(std::move(members));
    }
    if (right.kind() == Kind::AnyOf) {
        std::vector<CastSpec> members = right.members();
        // The left side goes to the front to keep the reading order, so a joined with [b, c] gives
        // [a, b, c].
        if (!contains(members, left))
            members.insert(members.begin(), std::move(left));
        return CastSpec::any_of(std::move(members));
    }
    return CastSpec::any_of({std::move(left), std::move(right)});
}

CastSpec cast_info_union(std::initializer_list<CastSpec> parts)
{
    auto it = parts.begin();
    // The list must not be empty, since its first part is read unconditionally. A single part is
    // returned as it is, without a union around it.
    CastSpec joined = *it;
    for (++it; it != parts.end(); ++it)
        joined = cast_info_union(std::move(joined), *it);
    return joined;
}

namespace {

void collect(const CastSpec& spec, const Value& found, std::vector<std::string>& texts, bool& type_matches)
{
    switch (spec.kind()) {
    case CastSpec::Kind::AnyValue: texts.emplace_back("anything"); break;
    case CastSpec::Kind::OneValue:
        texts.push_back(value_repr(spec.value()));
        // Set when the found value has the type of an accepted literal, so that its type is right
        // and only the value is wrong.
        if (&spec.value().type() == &found.type())
            type_matches = true;
        break;
    case CastSpec::Kind::OfType: texts.emplace_back(spec.type()->long_name); break;
    case CastSpec::Kind::AnyOf:
        // Nested unions are flattened into the same list, and one match anywhere inside sets the
        // flag for the whole message.
        for (const CastSpec& member : spec.members())
            collect(member, found, texts, type_matches);
        break;
    }
}

// Whether a text could be written as a label literal: identifier-continue characters
// and "-", ".", ":".
bool is_label_literal(std::string_view text)
{
    if (text.empty())
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        // Decodes one character and advances i past it. Malformed UTF-8 yields a negative c, which
        // the test below rejects before asking for a property.
        U8_NEXT(bytes, i, length, c);
        if (c == '-' || c == '.' || c == ':' || c == '_')
            continue;
        if (c < 0 || !u_hasBinaryProperty(c, UCHAR_XID_CONTINUE))
            return false;
    }
    return true;
}

std::string join_alternatives(const std::vector<std::string>& texts)
{
    // A description without alternatives, such as an empty union, reads "expected nothing".
    if (texts.empty())
        return "nothing";
    return join_natural(texts, "or");
}

} // namespace

diag::HintedString cast_info_error(const CastSpec& spec, const Value& found)
{
    std::vector<std::string> texts;
    bool type_matches = false;
    collect(spec, found, texts, type_matches);

    std::string message = "expected " + join_alternatives(texts);
    // With a matching type, "found string" would not explain the failure: if "a" or "b" is
    // expected and "c" is given, the message stops after the alternatives. No hints are added on
    // this path.
    if (type_matches)
        return diag::HintedString(Str(message));
    message += ", found ";
    message += found.type().long_name;
    diag::HintedString error{Str(message)};

    auto has = [&](std::string_view t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    // Hints depend on the collected texts, so they rely on the long names "length", "label" and
    // "float"; renaming a type there would silence its hint. The integer 12 where a length is
    // accepted suggests 12pt.
    if (found.is(ValueKind::Int) && has("length")) {
        error.push_hint(Str("a length needs a unit - did you mean " + std::to_string(found.as_int()) + "pt?"));
    } else if (found.is(ValueKind::Str) && has("label")) {
        std::string_view s = found.as_str().view();
        std::string quoted = repr_str(s);
        // The angle-bracket form is offered only if the text can be written that way. "fig:one"
        // gets both forms, while "my figure" contains a blank and gets only the label() call.
        if (is_label_literal(s))
            error.push_hint(Str("use `<" + std::string(s) + ">` or `label(" + quoted + ")` to create a label"));
        else
            error.push_hint(Str("use `label(" + quoted + ")` to create a label"));
    } else if (found.is(ValueKind::Decimal) && has("float")) {
        error.push_hint("if loss of precision is acceptable, explicitly cast the decimal to a float with `float(value)`");
    }
    return error;
}

} // namespace tessary::foundations

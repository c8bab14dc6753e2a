// bullet_marker.cpp - the bullet marker's cast, value form and choice by depth.
#include "tessary/model_core/bullet_marker.hpp"

#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func_from_value.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

// Built on the first call and kept until the program ends, so the returned reference may be held.
// The three pieces serve depths 0, 1 and 2; depth 3 starts again with the first.
const BulletMarker& default_bullet_marker()
{
    static const BulletMarker marker{std::vector<fnd::Content>{
        fnd::content_text(fnd::Str("\u2022")), fnd::content_text(fnd::Str("\u2023")),
        fnd::content_text(fnd::Str("\u2013"))}};
    return marker;
}

diag::SourceResult<fnd::Content> resolve_bullet_marker(const BulletMarker& marker, fnd::EngineContext& engine,
                                                       std::uint64_t depth)
{
    // The depth wraps around the list: with three pieces, depth 4 gives 4 % 3 = 1, the second
    // piece. The list must not be empty, since the remainder by zero is undefined; the cast below
    // refuses an empty array, and code that builds a marker directly has to keep the same rule.
    if (const auto* pieces = std::get_if<std::vector<fnd::Content>>(&marker.form))
        return (*pieces)[depth % pieces->size()];
    const fnd::Func& func = std::get<fnd::Func>(marker.form);
    fnd::Arguments args(func.span());
    // The function gets the depth as its one positional argument, zero-based like the list index.
    // A failing call returns its error from here; any other result is turned into content, so the
    // function need not return content itself.
    args.push_positional(fnd::Value(static_cast<std::int64_t>(depth)), func.span());
    fnd::Value shown = TESSARY_TRY(fnd::func_call(func, engine, std::move(args)));
    return fnd::value_display_content(std::move(shown));
}

} // namespace tessary::model

namespace tessary::foundations {

using model::BulletMarker;

Value FieldTraits<BulletMarker>::to_value(const BulletMarker& m)
{
    // A single piece reads back as bare content, not as an array of one. Casting either form gives
    // the same marker.
    if (const auto* pieces = std::get_if<std::vector<Content>>(&m.form))
        return pieces->size() == 1 ? Value(pieces->front()) : FieldTraits<std::vector<Content>>::to_value(*pieces);
    return Value(std::get<Func>(m.form));
}

bool FieldTraits<BulletMarker>::equal(const BulletMarker& a, const BulletMarker& b)
{
    // Comparing the alternatives first is what makes the `std::get` calls on `b` below valid: from
    // here on both hold the same one.
    if (a.form.index() != b.form.index())
        return false;
    if (const auto* pieces = std::get_if<std::vector<Content>>(&a.form))
        return FieldTraits<std::vector<Content>>::equal(*pieces, std::get<std::vector<Content>>(b.form));
    return std::get<Func>(a.form) == std::get<Func>(b.form);
}

void FieldTraits<BulletMarker>::hash(platform::memo::SipHasher& h, const BulletMarker& m)
{
    // The index goes in first, so a list and a function start with different bytes. Only what
    // `equal` compares is hashed, which keeps equal markers on equal hashes.
    h.write_u8(static_cast<std::uint8_t>(m.form.index()));
    if (const auto* pieces = std::get_if<std::vector<Content>>(&m.form))
        FieldTraits<std::vector<Content>>::hash(h, *pieces);
    else
        FieldTraits<Func>::hash(h, std::get<Func>(m.form));
}

void FieldTraits<BulletMarker>::debug(std::string& out, const BulletMarker& m)
{
    if (const auto* pieces = std::get_if<std::vector<Content>>(&m.form)) {
        out += "Content(";
        FieldTraits<std::vector<Content>>::debug(out, *pieces);
        out += ")";
        return;
    }
    out += "Func(";
    FieldTraits<Func>::debug(out, std::get<Func>(m.form));
    out += ")";
}

CastSpec FieldTraits<BulletMarker>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Content), CastSpec::of_kind(ValueKind::Array),
                            CastSpec::of_kind(ValueKind::Function)});
}

bool Cast<BulletMarker>::is(const Value& v) noexcept
{
    // Types count because `func_from_value` turns them into functions in the cast. This test and
    // the branches of `cast` must accept the same kinds.
    return Cast<Content>::is(v) || v.is(ValueKind::Array) || v.is(ValueKind::Function) || v.is(ValueKind::Type);
}

diag::HintedResult<BulletMarker> Cast<BulletMarker>::cast(Value v)
{
    // Content is tried before the other kinds, and becomes a list of one piece that is used at
    // every depth.
    if (Cast<Content>::is(v))
        return BulletMarker{std::vector<Content>{TESSARY_TRY(Cast<Content>::cast(std::move(v)))}};
    if (v.is(ValueKind::Array)) {
        // `entries` refers into `v`, so `v` must not be moved from while the loop runs.
        const Array& entries = v.as_array();
        if (entries.size() == 0)
            return std::unexpected(diag::HintedString(Str("array must contain at least one marker")));
        std::vector<Content> pieces;
        pieces.reserve(entries.size());
        // Entries are cast in order, and the first that fails ends the cast with its own error.
        for (std::size_t i = 0; i < entries.size(); ++i)
            pieces.push_back(TESSARY_TRY(Cast<Content>::cast(*entries.at(static_cast<std::int64_t>(i)))));
        return BulletMarker{std::move(pieces)};
    }
    if (v.is(ValueKind::Function) || v.is(ValueKind::Type))
        return BulletMarker{TESSARY_TRY(func_from_value(std::move(v)))};
    // `v` still holds its value here, because the branches that move from it all return.
    return std::unexpected(cast_info_error(describe(), v));
}

} // namespace tessary::foundations

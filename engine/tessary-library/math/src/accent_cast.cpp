// accent_cast.cpp - turning the accent argument into one combining character.
#include "tessary/math/accent_cast.hpp"

#include "tessary/foundations/values/accent_normalize.hpp"
#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <unicode/normalizer2.h>

#include <optional>

namespace tessary::math {

namespace fnd = tessary::foundations;

// Reduces an accent argument to one character, or explains why it can't. Strings and symbol
// content both pass through accent_of_text, which tries the normalization table's lookup and then
// falls back to decoding the text as a single UTF-8 scalar. The decoder yields nothing for empty
// text or for text longer or shorter than its lead byte announces. Printing an accent and looking
// up its combining class are separate helpers that start from the finished character.
std::optional<char32_t> text_single_scalar(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    auto lead = static_cast<unsigned char>(text[0]);
    std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (text.size() != len)
        return std::nullopt;
    if (len == 1)
        return lead;
    // The shift drops the length marker from the lead byte. For the bytes CC 81 the length is 2,
    // the mask is 0x1F and c starts at 0x0C; the loop then appends the low six bits of 81, giving
    // 0x301.
    char32_t c = lead & (0x7F >> len);
    for (std::size_t i = 1; i < len; ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return c;
}

namespace {

std::optional<Accent> accent_of_text(std::string_view text)
{
    // This has to come first: the fallback accepts a lone character as it stands, so it would
    // return one that has a combining form unconverted.
    if (auto combining = fnd::accent_normalize(text))
        return Accent{*combining};
    if (auto c = text_single_scalar(text))
        return Accent{*c};
    return std::nullopt;
}

} // namespace

std::string accent_debug(Accent accent)
{
    return "Accent(" + std::string(fnd::Symbol::from_char(accent.character).get()) + ")";
}

diag::HintedResult<Accent> cast_accent(fnd::Value value)
{
    using K = fnd::ValueKind;
    if (fnd::Cast<fnd::Str>::is(value)) {
        fnd::Str text = TESSARY_TRY(fnd::Cast<fnd::Str>::cast(std::move(value)));
        if (auto accent = accent_of_text(text.view()))
            return *accent;
        return std::unexpected(diag::HintedString("expected exactly one character"));
    }
    if (value.is(K::None) || value.is(K::Content)) {
        fnd::Content content = TESSARY_TRY(fnd::Cast<fnd::Content>::cast(std::move(value)));
        if (content.is(fnd::SymbolElem::table))
            if (auto accent = accent_of_text(fnd::content_fields<fnd::SymbolElem>(content).text.view()))
                return *accent;
        return std::unexpected(diag::HintedString("expected a single-codepoint symbol"));
    }
    // Reading value is still valid here, because both moves above sit in branches that return.
    return std::unexpected(fnd::cast_info_error(
        fnd::cast_info_union({fnd::CastSpec::of_kind(K::Str), fnd::CastSpec::of_kind(K::Content)}), value));
}

std::uint8_t combining_class(char32_t character)
{
    // ICU loads its normalization data once per process, under its own once-guard, and
    // shares it between threads; the data is built into the library, so only a broken
    // installation could fail here.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || nfd == nullptr)
        throw utils::InternalFault("the Unicode normalization data is missing");
    return nfd->getCombiningClass(static_cast<UChar32>(character));
}

} // namespace tessary::math

// letter_case.cpp - case mapping through ICU, with a fast path for ASCII text.
#include "tessary/text/letter_case.hpp"

#include "tessary/foundations/cast_description.hpp"
#include "tessary/foundations/content_cast.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <string>

namespace tessary::text {

namespace fnd = tessary::foundations;

fnd::Str apply_case(Case letter_case, std::string_view text)
{
    bool upper = letter_case == Case::Upper;
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(text);
        for (char& c : out)
            if (upper ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z'))
                c = static_cast<char>(c ^ 0x20);
        return fnd::Str(out);
    }
    // The root locale gives the default mappings, context rules such as the final sigma
    // included, and no language-specific ones.
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    if (upper)
        unicode.toUpper(icu::Locale::getRoot());
    else
        unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return fnd::Str(out);
}

diag::HintedResult<StrOrContent> cast_str_or_content(fnd::Value value)
{
    using K = fnd::ValueKind;
    if (fnd::Cast<fnd::Str>::is(value))
        return StrOrContent(TESSARY_TRY(fnd::Cast<fnd::Str>::cast(std::move(value))));
    if (value.is(K::None) || value.is(K::Content))
        return StrOrContent(TESSARY_TRY(fnd::Cast<fnd::Content>::cast(std::move(value))));
    return std::unexpected(
        fnd::cast_info_error(fnd::cast_info_union({fnd::CastSpec::of_kind(K::Str), fnd::CastSpec::of_kind(K::Content)}),
                             value));
}

} // namespace tessary::text

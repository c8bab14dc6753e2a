// letter_case.cpp - case mapping through ICU, with a fast path for ASCII text.
#include "tessary/text/letter_case.hpp"

#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/styles/style_property.hpp"

#include "platform/unicode/utf8.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <string>

namespace tessary::text {

namespace fnd = tessary::foundations;

// Implements the `upper` and `lower` functions for strings and content. A call takes its one
// argument as a StrOrContent and passes it to change_case, which maps a string at once through
// apply_case but gives content a style that carries the case. The two functions share one call
// template and differ in the Case they fix.
fnd::Str apply_case(Case letter_case, std::string_view text)
{
    bool upper = letter_case == Case::Upper;
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(text);
        // ASCII letters differ between cases in one bit: 'a' is 0x61 and 'A' is 0x41. The range
        // test matters, since flipping that bit in '[' would give '{'.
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
    // The full mappings can change the length, as "ß" becomes "SS" in upper case, so the result is
    // a new string and not an edit in place.
    return fnd::Str(platform::unicode::utf8(unicode));
}

diag::HintedResult<StrOrContent> cast_str_or_content(fnd::Value value)
{
    using K = fnd::ValueKind;
    if (fnd::Cast<fnd::Str>::is(value))
        return StrOrContent(TESSARY_TRY(fnd::Cast<fnd::Str>::cast(std::move(value))));
    // None goes through the content cast as well, so it ends up as content and not as an error.
    if (value.is(K::None) || value.is(K::Content))
        return StrOrContent(TESSARY_TRY(fnd::Cast<fnd::Content>::cast(std::move(value))));
    // The value is still whole here, since it is moved from only in the branches that return.
    return std::unexpected(fnd::cast_info_error(fnd::Cast<StrOrContent>::describe(), value));
}

fnd::Value change_case(StrOrContent argument, Case letter_case)
{
    if (const auto* text = std::get_if<fnd::Str>(&argument))
        return fnd::Value(apply_case(letter_case, text->view()));
    // Content is not walked or rewritten here; the case is attached as a property of the text
    // element.
    return fnd::Value(fnd::content_styled(
        std::get<fnd::Content>(std::move(argument)),
        fnd::StyleProperty::make(fnd::TextElem::table, text_case_field, letter_case)));
}

namespace {

// The case is a template argument because the function table holds a plain function pointer, which
// has no room for extra state.
template <Case C>
diag::SourceResult<fnd::Value> case_call(fnd::EngineContext&, fnd::Arguments& args)
{
    StrOrContent text = TESSARY_TRY(args.expect<StrOrContent>("text"));
    TESSARY_TRY(args.finish());
    return change_case(std::move(text), C);
}

fnd::CastSpec str_or_content() { return fnd::Cast<StrOrContent>::describe(); }

const fnd::ParamSpec upper_params[] = {
    {"text", "The text to convert to uppercase.", &str_or_content, nullptr, true, false, false, true},
};
const fnd::ParamSpec lower_params[] = {
    {"text", "The text to convert to lowercase.", &str_or_content, nullptr, true, false, false, true},
};

} // namespace

const fnd::FuncTable upper_function{"upper", "Uppercase", "Converts a string or content to uppercase.", {},
                                    upper_params, &str_or_content, &case_call<Case::Upper>};
const fnd::FuncTable lower_function{"lower", "Lowercase", "Converts a string or content to lowercase.", {},
                                    lower_params, &str_or_content, &case_call<Case::Lower>};

} // namespace tessary::text

namespace tessary::foundations {

// One description serves the parameter, the return type and the error of a failed cast, so the
// three agree.
CastSpec Cast<text::StrOrContent>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Content)});
}

} // namespace tessary::foundations

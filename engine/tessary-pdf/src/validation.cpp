// validation.cpp - convert_validation_errors: every violation of the standard the export
// was checked against becomes one error diagnostic with hints that suggest a fix.
#include "tessary/pdf_export/validation.hpp"

#include "tessary/foundations/values/str.hpp"
#include "tessary/pdf_export/util.hpp"
#include "tessary/utils/utf8_encode.hpp"

#include <fmt/format.h>

#include <string>

namespace tessary::pdf_export {

namespace pdf = platform::pdf;

namespace {

// Puts the codepoint into a message as the character itself, not as its number.
std::string utf8_of(char32_t c)
{
    std::string out;
    utils::append_utf8(out, c);
    return out;
}

// Names the engine's font for a font the writer reports. The lookup goes by the address of the
// writer font's record, which export_font stored in font_origins when it first loaded the font in
// this export. With no font in the error, or a record that is not in the table, the phrase falls
// back to "a font", so a message can still be built.
std::string font_phrase(const ConversionContext& context, const std::optional<pdf::Font>& font)
{
    if (!font)
        return describe_font(nullptr);
    const auto found = context.font_origins.find(&font->record());
    return describe_font(found != context.font_origins.end() ? &found->second : nullptr);
}

// Turns one violation into one diagnostic. The switch only fills message, hints and span, mostly
// through say; the diagnostic is built from them once, after the switch. A new kind therefore
// needs just a case that sets these three.
diag::SourceDiagnostic convert_one(const pdf::ValidationError& error, const ConversionContext& context,
                                   PdfValidator validator)
{
    using K = pdf::ValidationError::Kind;
    const std::string prefix = fmt::format("{} error:", pdf_validator_name(validator));
    const bool has_location = error.location.has_value();
    // The writer carries a location as the raw number of a span, the same form RunGlyphs hands it
    // for each glyph, so it can be turned back into a source span here. Without one the span is
    // detached, and the optional is not read.
    const syntax::Span location = has_location ? syntax::Span::from_raw(*error.location) : syntax::Span::detached();
    std::string message;
    std::vector<std::string> hints;
    syntax::Span span = syntax::Span::detached();
    // Sets the message with the standard's prefix and appends the hints. The span stays detached
    // unless `located` is true, so a violation of the document as a whole points nowhere even if
    // the error carries a location. Hints are appended, not replaced, so a case may add more after
    // calling this.
    auto say = [&](std::string text, std::initializer_list<const char*> listed = {}, bool located = false) {
        message = prefix + " " + std::move(text);
        for (const char* hint : listed)
            hints.emplace_back(hint);
        // Needs no check for a missing location: `location` is already detached then, and the
        // message is simply shown without a place.
        if (located)
            span = location;
    };
    // There is no default label. A kind without a case would fall through to the end with an empty
    // message and give an error that has no text.
    switch (error.kind) {
    // The limits named in this and the next messages are fixed text, not read from the error. If
    // the writer's limits change, the wording has to be changed by hand.
    case K::PdfStringTooLong:
        say("a PDF string is longer than 32767 characters", {"ensure title and author names are short enough"});
        break;
    case K::PdfNameTooLong:
        say("a PDF name is longer than 127 characters", {"perhaps a font name is too long"});
        break;
    case K::PdfArrayTooLong:
        say("a PDF array is longer than 8191 elements", {"this can happen if you have a very long text in a single line"});
        break;
    case K::PdfDictionaryTooLarge:
        say("a PDF dictionary has more than 4095 entries", {"try reducing the complexity of your document"});
        break;
    case K::PdfFloatTooLarge:
        say("a PDF floating point number is larger than the allowed limit", {"try exporting with a higher PDF version"});
        break;
    case K::IndirectObjectLimit:
        say("the PDF has too many indirect objects", {"reduce the size of your document"});
        break;
    case K::GraphicsNestingTooDeep:
        say("the PDF has too high q nesting", {"reduce the number of nested containers"});
        break;
    case K::PostScriptFunction:
        say("the PDF contains PostScript code", {"conic gradients are not supported in this PDF standard"}, true);
        break;
    case K::CmykWithoutProfile:
        say("the PDF is missing a CMYK profile", {"CMYK colors are not yet supported in this export mode"});
        break;
    case K::TextNotDisplayable:
        // The text is passed through repr_str, not inserted raw as the single codepoints below
        // are. The font is named through font_phrase, so the message reads "with a font" when its
        // origin is unknown.
        say(fmt::format("the text `{}` could not be displayed with {}", foundations::repr_str(error.text),
                        font_phrase(context, error.font)),
            {"try using a different font"}, true);
        break;
    case K::GlyphWithoutCodepoint:
        // The wording depends on the location: with one, "the text" is the place pointed at;
        // without one, the message has to say that the trouble is somewhere in the PDF.
        say(has_location ? "the text was not mapped to a code point" : "the PDF contains text with missing codepoints",
            {"for complex scripts like Arabic, it might not be possible to produce a compliant document"}, true);
        break;
    case K::ForbiddenCodepoint:
        // The empty hint list has to be written out, because `located` comes after it in the
        // parameters of say.
        say(fmt::format("{} the disallowed codepoint `{}`", has_location ? "the text contains" : "the PDF contains text with",
                        utf8_of(error.codepoint)),
            {}, true);
        break;
    case K::PrivateUseCodepoint:
        say(fmt::format("{} contains the codepoint `{}`", has_location ? "the PDF" : "the text", utf8_of(error.codepoint)),
            {"codepoints from the Unicode private area are forbidden in this export mode"}, true);
        break;
    case K::FontLicenseRestricted:
        say(fmt::format("license of {} is too restrictive", font_phrase(context, error.font)),
            {"the font has specified \"Restricted License embedding\" in its metadata"});
        // This hint names the standard, so it is formatted here and not listed with the literals
        // above. It comes after the call to say and is therefore shown second.
        hints.push_back(fmt::format(
            "restrictive font licenses are prohibited by {} because they limit the suitability for archival",
            pdf_validator_name(validator)));
        break;
    case K::LanguageMissing:
        say("missing document language", {"set the language of the document"});
        break;
    case K::TitleMissing:
        say("missing document title", {"set the title with `set document(title: [...])`"});
        break;
    case K::AltTextMissing:
        say("missing alt text", {"make sure your images and equations have alt text"}, true);
        break;
    case K::HeadingTitleMissing:
        say("missing heading title", {"please report this as a bug"});
        break;
    case K::OutlineMissing:
        say("missing document outline", {"please report this as a bug"});
        break;
    case K::AnnotationAltTextMissing:
        say("missing annotation alt text", {"please report this as a bug"}, true);
        break;
    case K::DateMissing:
        say("missing document date", {"set the date of the document"});
        break;
    // One kind, three messages. Without a location nothing more can be said than that the PDF has
    // transparency. With one, the raw span is looked up among the spans of the placed images: if
    // it is there, the image is named as the cause, else a fill or stroke is. The location is read
    // only after the test that it exists.
    case K::TransparencyUsed: {
        // Shared by the three branches, which each show it as their first hint.
        const char* first = "try exporting with a different standard that supports transparency";
        if (!has_location)
            say("the PDF contains transparency", {first});
        else if (context.placed_image_spans.contains(*error.location))
            say("the image contains transparency",
                {first, "or convert the image to a non-transparent one",
                 "you might have to convert SVGs into non-transparent bitmap images"},
                true);
        else
            say("the used fill or stroke has transparency",
                {first, "or don't use colors with transparency in this export mode"}, true);
        break;
    }
    // The unlocated form speaks of all images in its hint, since the reader can't be shown which
    // one is meant.
    case K::SmoothImageScaling:
        if (has_location)
            say("the image has smooth scaling", {"set the `scaling` attribute to `pixelated`"}, true);
        else
            say("an image in the PDF has smooth scaling", {"set the `scaling` attribute of all images to `pixelated`"});
        break;
    case K::EmbeddedFileIssue:
        // The field is read for this kind of error only. Each inner break leaves just this switch;
        // the break after it is what ends the outer case.
        switch (error.file_issue) {
        case pdf::ValidationError::FileIssue::NotAllowed:
            say("document contains an attached file", {"file attachments are not supported in this export mode"}, true);
            break;
        // Differs from the DateMissing kind above: here the date is needed because a file is
        // attached, so the hints explain that and the error points at the attachment when its
        // location is known.
        case pdf::ValidationError::FileIssue::DateMissing:
            say("document date is missing",
                {"the document must have a date when attaching files",
                 "`set document(date: none)` must not be used in this case"},
                true);
            break;
        case pdf::ValidationError::FileIssue::DescriptionMissing:
            say("the file description is missing", {}, true);
            break;
        case pdf::ValidationError::FileIssue::MimeTypeMissing:
            say("the file mime type is missing", {}, true);
            break;
        }
        break;
    case K::TagsMissing:
        say("missing document tags", {"please report this as a bug"});
        break;
    case K::PdfImageEmbedded:
        // Does not go through say, so this message has no prefix with the standard's name, and the
        // span has to be set by hand.
        message = "embedding PDFs is currently not supported in this export mode";
        hints.emplace_back("try converting the PDF to an SVG before embedding it");
        span = location;
        break;
    }
    diag::SourceDiagnostic diagnostic = diag::diagnostic_error(span, utils::SharedText(message));
    for (auto& hint : hints)
        diag::diagnostic_hint(diagnostic, utils::SharedText(std::move(hint)));
    return diagnostic;
}

} // namespace

// Keeps the order of the errors and merges nothing: two equal violations give two diagnostics, and
// no errors give an empty list.
diag::Diagnostics convert_validation_errors(const std::vector<pdf::ValidationError>& errors,
                                            const ConversionContext& context, PdfValidator validator)
{
    diag::Diagnostics out;
    for (const auto& error : errors)
        out.push_back(convert_one(error, context, validator));
    return out;
}

// Maps the export's choice of validator to the writer's own enum, name by name. Nullopt means that
// no standard is asked for, which is not a failure.
std::optional<pdf::Standard> writer_standard(PdfValidator validator) noexcept
{
    switch (validator) {
    case PdfValidator::None:
        return std::nullopt;
    case PdfValidator::PdfA1a:
        return pdf::Standard::PdfA1a;
    case PdfValidator::PdfA1b:
        return pdf::Standard::PdfA1b;
    case PdfValidator::PdfA2a:
        return pdf::Standard::PdfA2a;
    case PdfValidator::PdfA2b:
        return pdf::Standard::PdfA2b;
    case PdfValidator::PdfA2u:
        return pdf::Standard::PdfA2u;
    case PdfValidator::PdfA3a:
        return pdf::Standard::PdfA3a;
    case PdfValidator::PdfA3b:
        return pdf::Standard::PdfA3b;
    case PdfValidator::PdfA3u:
        return pdf::Standard::PdfA3u;
    case PdfValidator::PdfUa1:
        return pdf::Standard::PdfUa1;
    case PdfValidator::PdfA4:
        return pdf::Standard::PdfA4;
    case PdfValidator::PdfA4f:
        return pdf::Standard::PdfA4f;
    case PdfValidator::PdfA4e:
        return pdf::Standard::PdfA4e;
    }
    // Reached only by a value that is none of the enumerators. Leaving out a default label lets
    // compilers warn when a new validator has no case.
    return std::nullopt;
}

} // namespace tessary::pdf_export

// validation.hpp - the archival and accessibility standards a document can be checked
// against, and what a check reports.
//
// With a standard in the settings, finishing writes what the standard asks for (its
// identification in the XMP packet, the sRGB output intent of the archival standards,
// the associated files of those that allow attachments) and then checks the document;
// any violation fails the finish with the list of them instead of the bytes.
#pragma once

#include "platform/pdf/font.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::pdf {

enum class Standard : std::uint8_t {
    PdfA1a,
    PdfA1b,
    PdfA2a,
    PdfA2b,
    PdfA2u,
    PdfA3a,
    PdfA3b,
    PdfA3u,
    PdfUa1,
    PdfA4,
    PdfA4f,
    PdfA4e,
};

struct ValidationError {
    enum class Kind : std::uint8_t {
        PdfStringTooLong,
        PdfNameTooLong,
        PdfArrayTooLong,
        PdfDictionaryTooLarge,
        PdfFloatTooLarge,
        IndirectObjectLimit,
        GraphicsNestingTooDeep,
        PostScriptFunction,
        CmykWithoutProfile,
        TextNotDisplayable,
        GlyphWithoutCodepoint,
        ForbiddenCodepoint,
        PrivateUseCodepoint,
        FontLicenseRestricted,
        LanguageMissing,
        TitleMissing,
        AltTextMissing,
        HeadingTitleMissing,
        OutlineMissing,
        AnnotationAltTextMissing,
        DateMissing,
        TransparencyUsed,
        SmoothImageScaling,
        EmbeddedFileIssue,
        TagsMissing,
        PdfImageEmbedded,
    };
    enum class FileIssue : std::uint8_t { NotAllowed, DateMissing, DescriptionMissing, MimeTypeMissing };

    Kind kind = Kind::TagsMissing;
    std::optional<std::uint64_t> location;  // the source of what broke the rule
    std::optional<Font> font;               // TextNotDisplayable, FontLicenseRestricted
    std::string text;                       // TextNotDisplayable
    char32_t codepoint = 0;                 // ForbiddenCodepoint, PrivateUseCodepoint
    FileIssue file_issue = FileIssue::NotAllowed;
};

} // namespace platform::pdf

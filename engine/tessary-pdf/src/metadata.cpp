// metadata.cpp - build_metadata and document_date: the document information of the
// laid-out document and the export options, as the writer's metadata record.
#include "tessary/pdf_export/metadata.hpp"

#include "tessary/foundations/values/datetime.hpp"
#include "tessary/text/lang_dir.hpp"

#include <algorithm>

namespace tessary::pdf_export {

namespace pdf = platform::pdf;

namespace {

// Both sources of a document date, the document's own setting and the export's creation time, are
// brought into this form, so that writer_date alone does the range handling. An empty time leaves
// the writer's hour, minute and second untouched.
struct DateParts {
    std::int64_t year = 0;
    unsigned month = 1, day = 1;
    std::optional<foundations::ClockTime> time;
};

std::optional<pdf::Date> writer_date(const DateParts& parts, std::optional<pdf::Date::Offset> offset)
{
    // The writer's year is an unsigned 16-bit field: a year of -1 would come out as 65535, so a
    // negative year gives no date at all.
    if (parts.year < 0)
        return std::nullopt;
    pdf::Date date;
    // The cap comes before the narrowing cast. A year of 70000 becomes 9999 here, where the cast
    // alone would wrap it to 4464.
    date.year = static_cast<std::uint16_t>(std::min<std::int64_t>(parts.year, 9999));
    date.month = static_cast<std::uint8_t>(std::min(parts.month, 12U));
    date.day = static_cast<std::uint8_t>(std::min(parts.day, 31U));
    if (parts.time) {
        date.hour = parts.time->hour;
        date.minute = parts.time->minute;
        date.second = parts.time->second;
    }
    date.offset = offset;
    return date;
}

std::vector<std::string> texts(const std::vector<foundations::Str>& items)
{
    std::vector<std::string> out;
    out.reserve(items.size());
    for (const auto& item : items)
        out.emplace_back(item.view());
    return out;
}

} // namespace

// The document's setting wins over the creation time. A setting that is not automatic but holds no
// calendar date, such as a time of day alone, yields no date and does not fall back to the
// creation time.
std::optional<pdf::Date> document_date(const ConversionContext& context)
{
    const model::DocumentDate& setting = context.document->info.metadata.date;
    if (!setting.is_auto) {
        if (!setting.date || !setting.date->has_date())
            return std::nullopt;
        const foundations::Datetime& d = *setting.date;
        DateParts parts{d.date().year, foundations::date_month(d.date()), foundations::date_day(d.date()),
                        std::nullopt};
        if (d.has_time())
            parts.time = d.time();
        // A date set in the document carries no offset; only the creation time below can bring
        // one.
        return writer_date(parts, std::nullopt);
    }
    const auto& created = context.options->creation_time;
    if (!created)
        return std::nullopt;
    std::optional<pdf::Date::Offset> offset;
    // Clamping first keeps both values within the 8-bit fields they are cast to.
    if (created->offset)
        offset = pdf::Date::Offset{static_cast<std::int8_t>(std::clamp(created->offset->hours, -23, 23)),
                                   static_cast<std::uint8_t>(std::clamp(created->offset->minutes, 0, 59))};
    const DateParts parts{created->year, created->month, created->day,
                          foundations::ClockTime{created->hour, created->minute, created->second, 0}};
    return writer_date(parts, offset);
}

std::optional<DocumentLanguage> document_language(const layout::pages::LaidOutDocument& document)
{
    const auto& locale = document.info.locale;
    if (!locale || !locale->lang)
        return std::nullopt;
    return DocumentLanguage{*locale->lang, locale->region};
}

pdf::Metadata build_metadata(const ConversionContext& context, const std::optional<DocumentLanguage>& language)
{
    const model::DocumentMetadata& info = context.document->info.metadata;
    pdf::Metadata out;
    out.creator = std::string(creator_name);
    out.keywords = texts(info.keywords);
    out.authors = texts(info.author);

    // Without a known language the default DocumentLanguage supplies both the tag and the reading
    // direction, so the two agree.
    const DocumentLanguage lang = language.value_or(DocumentLanguage{});
    std::string tag(lang.lang.as_str());
    // The region is joined by a hyphen: "en" with "GB" gives "en-GB", and without a region the tag
    // stays "en".
    if (lang.region) {
        tag += '-';
        tag += lang.region->as_str();
    }
    out.language = std::move(tag);
    const bool rtl = text::lang_dir(lang.lang) == layout::Direction::Rtl;

    // An empty title counts as unset; the description below is treated alike.
    if (info.title && !info.title->view().empty())
        out.title = std::string(info.title->view());
    if (info.description && !info.description->view().empty())
        out.description = std::string(info.description->view());
    if (context.options->identifier)
        out.identifier = *context.options->identifier;
    out.date = document_date(context);
    out.right_to_left = rtl;
    return out;
}

} // namespace tessary::pdf_export

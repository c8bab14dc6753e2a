// options.cpp - the export options, their defaults and the page selection.
#include "tessary/pdf_export/options.hpp"

namespace tessary::pdf_export {

// The enumerator's value is the index, so the table must keep the order of the enum and grow with
// it. The validator table below works the same way.
std::string_view pdf_version_name(PdfOutputVersion version) noexcept
{
    static constexpr std::string_view names[] = {"PDF 1.4", "PDF 1.5", "PDF 1.6", "PDF 1.7", "PDF 2.0"};
    return names[static_cast<int>(version)];
}

std::string_view pdf_validator_name(PdfValidator validator) noexcept
{
    static constexpr std::string_view names[] = {"None",     "PDF/A-1a", "PDF/A-1b", "PDF/A-2a", "PDF/A-2b",
                                                 "PDF/A-2u", "PDF/A-3a", "PDF/A-3b", "PDF/A-3u", "PDF/UA-1",
                                                 "PDF/A-4",  "PDF/A-4f", "PDF/A-4e"};
    return names[static_cast<int>(validator)];
}

PdfExportOptions pdf_options_default() { return PdfExportOptions{}; }

// Page numbers in the ranges start at 1, both ends are inclusive and a missing end is open: with a
// first of 3 and no last, index 2 (page 3) is selected and index 1 is not. A selection that is
// present but empty selects nothing.
bool page_selected(const PdfExportOptions& options, std::size_t page_index) noexcept
{
    if (!options.page_selection)
        return true;
    const std::uint64_t number = static_cast<std::uint64_t>(page_index) + 1;
    for (const PageInterval& range : *options.page_selection)
        if ((!range.first || *range.first <= number) && (!range.last || *range.last >= number))
            return true;
    return false;
}

} // namespace tessary::pdf_export

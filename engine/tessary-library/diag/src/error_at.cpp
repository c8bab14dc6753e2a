// error_at.cpp - conversions of span-less errors into diagnostics.
#include "tessary/diag/error_at.hpp"

namespace tessary::diag {

// Matches by wording: file_error_display writes this very text for AccessDenied, so the two
// strings have to change together.
bool contains_access_denied(std::string_view message) noexcept
{
    return message.find("(access denied)") != std::string_view::npos;
}

Diagnostics error_at(Span span, utils::SharedText message)
{
    // Tested before the next line moves the message away.
    bool denied = contains_access_denied(message.view());
    SourceDiagnostic diagnostic = diagnostic_error(span, std::move(message));
    if (denied) {
        diagnostic_hint(diagnostic, "cannot read file outside of project root");
        diagnostic_hint(diagnostic, "you can adjust the project root with the --root argument");
    }
    return diagnostics_of_one(std::move(diagnostic));
}

Diagnostics hinted_error_at(Span span, HintedString error)
{
    SourceDiagnostic diagnostic = diagnostic_error(span, error.message());
    // Hints follow in the order the error holds them.
    hints_collect(diagnostic.hints, error);
    return diagnostics_of_one(std::move(diagnostic));
}

void hints_collect(utils::EcoVec<utils::SharedText>& hints, const HintedString& error)
{
    auto rest = error.hints();
    // With nothing to add, the target list is left alone and not asked for mutable access.
    if (rest.empty())
        return;
    auto& items = hints.make_mut();
    // Reserving for both lists at once lets the insert below run without growing the storage
    // again.
    items.reserve(items.size() + rest.size());
    items.insert(items.end(), rest.begin(), rest.end());
}

} // namespace tessary::diag

// processor.hpp - one run of the citation processor over a whole document.
//
// The caller hands every citation request (a cluster of cited works) in document order,
// and optionally a bibliography request; the run numbers, sorts and disambiguates them
// all together and answers one rendered citation per request, in request order, and the
// rendered bibliography.
#pragma once

#include "platform/csl/item.hpp"
#include "platform/csl/output.hpp"
#include "platform/csl/style.hpp"

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::csl {

// What a citation asks of its work beyond the normal citation.
enum class Purpose {
    Normal,
    Prose,  // in a sentence: the author, then the rest of the citation
    Full,   // the full bibliography entry
    Author, // the author only
    Year,   // the citation without its author
};

// Where in the work a citation points. A transparent locator is the caller's own content:
// the output carries a Locator node where the style prints the locator, and `value` only
// decides the label's plural.
struct Locator {
    std::string label = "page"; // a locator term: "page", "chapter", "section", ...
    std::string value;
    bool transparent = false;
};

struct CiteItem {
    std::size_t item = 0; // index into the run's items
    std::optional<Locator> locator;
    bool hidden = false; // counted for the bibliography, never shown
    Purpose purpose = Purpose::Normal;
    std::string prefix; // plain text before the cited work, as in "see "
    std::string suffix; // plain text after it
};

struct CitationRequest {
    std::vector<CiteItem> items;
    const Style* style = nullptr;
    std::string locale; // "en", "de-AT"; empty for the style's default, whose region a bare language takes
};

struct BibliographyRequest {
    const Style* style = nullptr;
    std::string locale;
};

struct RunInput {
    std::span<const Item> items;
    std::span<const CitationRequest> citations;
    std::optional<BibliographyRequest> bibliography;
    std::span<const Locale> locales; // the locale files to draw terms from
};

struct RenderedCitation {
    std::vector<Node> content;
};

struct BibliographyEntry {
    std::size_t item = 0; // index into the run's items
    std::string key;      // the item's id
    std::optional<std::vector<Node>> first_field;
    std::vector<Node> content;
};

enum class SecondFieldAlign { None, Flush, Margin };

struct RenderedBibliography {
    std::vector<BibliographyEntry> entries;
    bool hanging_indent = false;
    double line_spacing = 1;
    double entry_spacing = 1;
    SecondFieldAlign second_field_align = SecondFieldAlign::None;
};

struct RunOutput {
    std::vector<RenderedCitation> citations; // one per request, in request order
    // Absent without a bibliography request or when its style has no bibliography.
    std::optional<RenderedBibliography> bibliography;
};

// A locator as a writer types it after a citation: "p. 23", "pp. 45-47", "chap. 3",
// "chapter 3", "§ 4", "p. xii" or a bare "23" (a page). The label is read in any form of
// the locale's locator terms, short or long, singular or plural, letter case aside; the
// value is the number, range or list of them after it, and `rest` what follows the value
// as written (", emphasis added"). Nothing when no number stands where the value would.
struct TypedLocator {
    Locator locator;
    std::string rest;
};
[[nodiscard]] std::optional<TypedLocator> read_locator(std::string_view text, const Style& style, std::string_view locale,
                                                       std::span<const Locale> locales);

// Fails only on a request that names no style or an item index out of range.
[[nodiscard]] std::expected<RunOutput, Error> run(const RunInput& input);

} // namespace platform::csl

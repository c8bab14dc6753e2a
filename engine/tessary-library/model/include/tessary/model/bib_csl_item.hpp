// bib_csl_item.hpp - a bibliography entry as the citation processor's item.
//
// The two file formats name their fields differently, so each has its own mapping onto
// the style language's variables, names and dates. BibLaTeX texts are TeX: braces
// group and protect case, commands write accents, special characters and formatting;
// the mapping reads names out to plain text and the other texts to the processor's
// markup (item.hpp), titles of English works in sentence case, as the style language
// keeps them. Lists of places and publishers are joined by "; ", and BibLaTeX's
// localisation keys ("techreport", "newseries") become their English texts. A YAML entry nests the work it appears in under `parent`,
// whose title becomes the container's title.
//
// Inheritance (`crossref`, `xdata`) is resolved before mapping, over the whole merged
// bibliography (bibliography_load.hpp).
#pragma once

#include "platform/csl/item.hpp"
#include "tessary/model/bib_library.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tessary::model {

// The plain text of a BibLaTeX value: braces dropped, `\&` and the like unescaped, accent
// commands composed, `~` a no-break space, `--`, `---` dashes and quotes typographic.
[[nodiscard]] std::string biblatex_plain_text(std::string_view tex);

// The names of a BibLaTeX name list ("Last, First and {Some Institute}"). A "von" part
// is a prefix kept with the family name when `useprefix`, else one dropped before it.
[[nodiscard]] std::vector<platform::csl::Name> biblatex_names(std::string_view tex, bool useprefix = false);

// A date as written in both formats: "2021", "2021-04", "2021-04-09", a range with "/",
// "~" or "?" after it for an approximate date; anything else is kept as a literal.
[[nodiscard]] platform::csl::Date bib_date(std::string_view text);

// Whether entries of this BibLaTeX type are part of a book, which their `booktitle` names.
[[nodiscard]] bool biblatex_part_of_book(std::string_view entry_type);

// The entry as an item whose id is the entry's key.
[[nodiscard]] platform::csl::Item bib_entry_to_csl_item(const BibEntry& entry, BibFormat format);

} // namespace tessary::model

// bib_tex.hpp - the TeX of a BibLaTeX field as runs of rich text.
//
// A field's text is TeX: a brace group protects the case of what it holds, commands
// write accents and symbols, and a few commands format (`\emph`, `\textsc`,
// `\mkbibquote`). The reader turns it into runs: texts, each marked when braces protect
// it, between the opening and closing marks of formatting. The runs are then written out
// as plain text (names, keys) or as the processor's markup (titles and other texts).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessary::model {

struct TexRun {
    enum class Kind : unsigned char {
        Text,   // `text`, its case protected when `nocase`
        Open,   // the start of formatting `text`: "i", "b", "sc", "sup", "sub" or "q"
        Close,  // its end
    };
    Kind kind = Kind::Text;
    std::string text;
    bool nocase = false;
    friend bool operator==(const TexRun&, const TexRun&) = default;
};
using TexRuns = std::vector<TexRun>;

[[nodiscard]] TexRuns tex_runs(std::string_view tex);

// The characters of the runs, formatting dropped.
[[nodiscard]] std::string tex_runs_plain(const TexRuns& runs);

// The runs in the processor's markup: `<i>`, `<b>`, `<sc>`, `<sup>`, `<sub>`, `<q>` and
// `<span class="nocase">`, with `&`, `<` and `>` written as entities.
[[nodiscard]] std::string tex_runs_markup(const TexRuns& runs);

// Title Case made sentence case, as the style language stores English titles: a word
// whose first letter alone is a capital loses it, and the first word of a sentence (at
// the start, after a colon or a full stop) gains one. Protected texts, quotations and
// words with other capitals (acronyms, "iPhone") are left as they are.
void sentence_case(TexRuns& runs);

// A text of the processor's markup from plain text: `&`, `<` and `>` as entities.
[[nodiscard]] std::string markup_escape(std::string_view text);

} // namespace tessary::model

// page_setup.hpp - the set-up lines that book and one-section sources share.
#pragma once

#include "folvane/records/layout_settings.hpp"

#include <string>
#include <string_view>

namespace folvane::utils::tessary_converter {

// The show rule that sets level-1 headings centred (never justified) and bold at `size`
// ("24pt"), in the heading font when there is one; six lines, each ending in a line feed.
[[nodiscard]] std::string heading_show_rule(const records::LayoutSettings& settings, std::string_view size);

// The page's width, height and margins (the gutter added inside) as arguments of a page
// set rule, in inches with four decimals; three lines, each ending in a line feed.
[[nodiscard]] std::string page_size_arguments(const records::LayoutSettings& settings);

// Chapter openings. A running head or page number is laid out before its page's body, so
// a state the opening sets on that page is not yet seen there; `chapter-page()` also
// asks whether the page holds an opening's marker.
//
// Blank pages. A break to a recto page leaves the verso before it empty; such a page
// takes no running head and no page number. The break sits between two markers, and
// `blank-page()` asks whether the page lies after a "before" marker and before the
// "after" marker that closes it; a page of its own (a part's title page) ends with a
// "before" marker too, so the verso behind it counts as blank.
//
// Both run on every page, so neither walks all the markers of the book: a counter of the
// markers says how many lie before the page's head (a search), and pages grow in
// document order, so the markers on this page, or the nearest ones around it, sit at
// that count. `chapter-page()` looks at the marker on each side of it; `blank-page()`
// steps to the first "after" marker past the page and back to the first "before" marker
// of its group. That walk is `blank-page-at(p, j)`, a function of the page and the count
// alone: a call is kept with its arguments, so the head and the foot of a page (the same
// page, and the same count unless a marker stands between them) walk once, and where
// the pages of an attempt are still unknown, all of them share one walk.
//
// A call of a function is kept with what it read, and the running head of a book is the
// only caller of `chapter-page()` on its page: a kept call would never be asked again, so
// that head asks the lines of the function in place. The counters are made once.
//
// The state, a line feed after it; whether the page holds an opening's marker, the lines
// of `chapter-page()` past its test of the state, each ending in a line feed; and the
// functions, each definition ending in a line feed. A chapter's content sets the state
// where it opens a chapter of its own.
inline constexpr std::string_view chapter_start_state = "#let is-chapter-start = state(\"chapter-start\", true)\n";
inline constexpr std::string_view opening_on_page = "  let p = here().page()\n"
                                                   "  let marks = query(<chapter-opening>)\n"
                                                   "  let k = opening-count.get().first()\n"
                                                   "  (k > 0 and marks.at(k - 1).location().page() == p) or (k < marks.len() and marks.at(k).location().page() == p)\n";
[[nodiscard]] std::string chapter_page_functions();
// The marker an opening puts on its page; one line.
inline constexpr std::string_view chapter_opening_marker = "#metadata(none) <chapter-opening>\n";
// The marker at the end of a page of its own, whose verso a recto break leaves blank.
inline constexpr std::string_view recto_break_before_marker = "#metadata(none) <recto-break-before>\n";
// A break to the next recto page, between the markers that `blank-page()` reads (the
// markers take no room, so a weak break stays weak); three lines.
inline constexpr std::string_view recto_page_break = "#metadata(none) <recto-break-before>\n"
                                                    "#pagebreak(weak: true, to: \"odd\")\n"
                                                    "#metadata(none) <recto-break-after>\n";

} // namespace folvane::utils::tessary_converter

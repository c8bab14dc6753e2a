// paper.cpp - the table of named paper sizes.
#include "tessary/layout/paper.hpp"

#include <array>
#include <vector>

namespace tessary::layout {

namespace {

// Holds the named paper sizes and serves them as a span, by name lookup and as the description of
// the accepted names. All three read this one table, so a new row appears in each of them. A row
// is a name, then width, then height in millimetres; the width may be the larger, as in
// presentation-16-9. The array length is written out and must change with the rows: a row too many
// does not compile, and a row too few leaves an empty entry at the end.
constexpr std::array<Paper, 107> paper_table{{
    {"a0", 841, 1189},
    {"a1", 594, 841},
    {"a2", 420, 594},
    {"a3", 297, 420},
    {"a4", 210, 297},
    {"a5", 148, 210},
    {"a6", 105, 148},
    {"a7", 74, 105},
    {"a8", 52, 74},
    {"a9", 37, 52},
    {"a10", 26, 37},
    {"a11", 18, 26},
    {"iso-b1", 707, 1000},
    {"iso-b2", 500, 707},
    {"iso-b3", 353, 500},
    {"iso-b4", 250, 353},
    {"iso-b5", 176, 250},
    {"iso-b6", 125, 176},
    {"iso-b7", 88, 125},
    {"iso-b8", 62, 88},
    {"iso-c3", 324, 458},
    {"iso-c4", 229, 324},
    {"iso-c5", 162, 229},
    {"iso-c6", 114, 162},
    {"iso-c7", 81, 114},
    {"iso-c8", 57, 81},
    {"din-d3", 272, 385},
    {"din-d4", 192, 272},
    {"din-d5", 136, 192},
    {"din-d6", 96, 136},
    {"din-d7", 68, 96},
    {"din-d8", 48, 68},
    {"sis-g5", 169, 239},
    {"sis-e5", 115, 220},
    {"ansi-a", 216, 279},
    {"ansi-b", 279, 432},
    {"ansi-c", 432, 559},
    {"ansi-d", 559, 864},
    {"ansi-e", 864, 1118},
    {"arch-a", 229, 305},
    {"arch-b", 305, 457},
    {"arch-c", 457, 610},
    {"arch-d", 610, 914},
    {"arch-e1", 762, 1067},
    {"arch-e", 914, 1219},
    {"jis-b0", 1030, 1456},
    {"jis-b1", 728, 1030},
    {"jis-b2", 515, 728},
    {"jis-b3", 364, 515},
    {"jis-b4", 257, 364},
    {"jis-b5", 182, 257},
    {"jis-b6", 128, 182},
    {"jis-b7", 91, 128},
    {"jis-b8", 64, 91},
    {"jis-b9", 45, 64},
    {"jis-b10", 32, 45},
    {"jis-b11", 22, 32},
    {"sac-d0", 764, 1064},
    {"sac-d1", 532, 760},
    {"sac-d2", 380, 528},
    {"sac-d3", 264, 376},
    {"sac-d4", 188, 260},
    {"sac-d5", 130, 184},
    {"sac-d6", 92, 126},
    {"iso-id-1", 85.6, 53.98},
    {"iso-id-2", 74, 105},
    {"iso-id-3", 88, 125},
    {"asia-f4", 210, 330},
    {"jp-shiroku-ban-4", 264, 379},
    {"jp-shiroku-ban-5", 189, 262},
    {"jp-shiroku-ban-6", 127, 188},
    {"jp-kiku-4", 227, 306},
    {"jp-kiku-5", 151, 227},
    {"jp-business-card", 91, 55},
    {"cn-business-card", 90, 54},
    {"eu-business-card", 85, 55},
    {"fr-tellière", 340, 440},
    {"fr-couronne-écriture", 360, 460},
    {"fr-couronne-édition", 370, 470},
    {"fr-raisin", 500, 650},
    {"fr-carré", 450, 560},
    {"fr-jésus", 560, 760},
    {"uk-brief", 406.4, 342.9},
    {"uk-draft", 254, 406.4},
    {"uk-foolscap", 203.2, 330.2},
    {"uk-quarto", 203.2, 254},
    {"uk-crown", 508, 381},
    {"uk-book-a", 111, 178},
    {"uk-book-b", 129, 198},
    {"us-letter", 215.9, 279.4},
    {"us-legal", 215.9, 355.6},
    {"us-tabloid", 279.4, 431.8},
    {"us-executive", 184.15, 266.7},
    {"us-foolscap-folio", 215.9, 342.9},
    {"us-statement", 139.7, 215.9},
    {"us-ledger", 431.8, 279.4},
    {"us-oficio", 215.9, 340.36},
    {"us-gov-letter", 203.2, 266.7},
    {"us-gov-legal", 215.9, 330.2},
    {"us-business-card", 88.9, 50.8},
    {"us-digest", 139.7, 215.9},
    {"us-trade", 152.4, 228.6},
    {"newspaper-compact", 280, 430},
    {"newspaper-berliner", 315, 470},
    {"newspaper-broadsheet", 381, 578},
    {"presentation-16-9", 297, 167.0625},
    {"presentation-4-3", 280, 210},
}};

} // namespace

// The span views static storage, so it stays valid for the whole run and nothing is copied.
std::span<const Paper> papers() noexcept { return paper_table; }

// The pointer leads into the static table, so the caller does not own it and it does not expire.
const Paper* paper_named(std::string_view name) noexcept
{
    // Names are compared exactly, so "a4" is found but "A4" is not, and accented names need the
    // same bytes as in the table. The first match wins, so names must be unique; sizes need not
    // be, as us-statement and us-digest are both 139.7 by 215.9.
    for (const Paper& paper : paper_table)
        if (paper.name == name)
            return &paper;
    // Null is the answer for an unknown name, the empty one included, so callers must test the
    // result before using it.
    return nullptr;
}

} // namespace tessary::layout

namespace tessary::foundations {

CastSpec Cast<layout::Paper>::describe()
{
    std::vector<CastSpec> members;
    // One member per row is known in advance, so the vector allocates once.
    members.reserve(layout::papers().size());
    // The members keep the order of the table, and each accepts exactly one name as a string
    // value.
    for (const layout::Paper& paper : layout::papers())
        members.push_back(CastSpec::one_value(Value(Str(paper.name)), "Produces a paper of the respective size."));
    return CastSpec::any_of(std::move(members));
}

} // namespace tessary::foundations

// math_text.cpp - an equation written out as linear text.
#include "math_text.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/math/accent_elem.hpp"
#include "tessary/math/align_point_elem.hpp"
#include "tessary/math/attach_elem.hpp"
#include "tessary/math/frac_elem.hpp"
#include "tessary/math/matrix.hpp"
#include "tessary/math/root_elem.hpp"
#include "tessary/model_core/content_walk.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/utils/utf8_encode.hpp"

#include <vector>

namespace tessary::pdf_export::tags {

namespace fnd = foundations;

namespace {

// Past this depth the rest is its plain text: a script can nest math without end.
constexpr std::size_t max_depth = 96;

// Only the blank character counts, so tabs and line ends stay. A text that is empty or all blanks
// comes back empty.
std::string trimmed(std::string text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // A non-blank was found above, so the last search can't fail: in "  ab " first is 2 and the
    // last is 3, which takes 2 characters.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether the text is already one piece: a word, a number, a single character, or
// something wholly in one pair of parentheses.
bool one_piece(const std::string& text)
{
    // An empty text is not a piece, so part() writes "()" for it and a fraction never loses a
    // side. The front() and back() calls below also need a character to be there.
    if (text.empty())
        return false;
    bool word = true;
    std::size_t characters = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Only ASCII letters, digits and the dot make a word: "2.5" and "sin" pass, "-1" does not
        // and gets parentheses in a fraction.
        word = word && ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '.');
        // UTF-8 continuation bytes (10xxxxxx) are not counted, so a Greek letter of two bytes is
        // still one character.
        characters += (b & 0xC0) != 0x80 ? 1 : 0;
    }
    if (word || characters == 1)
        return true;
    if (text.front() != '(' || text.back() != ')')
        return false;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
        if (depth == 0 && i + 1 < text.size())
            return false;  // "(a)+(b)": the first pair closes before the end
    }
    return true;
}

// Appends the text of a content tree to out. part() and call() run a fresh Writer for each
// operand, so that its text can be trimmed and judged before it is added here.
class Writer {
public:
    std::string out;

    void content(const fnd::Content& c, std::size_t depth)
    {
        if (depth > max_depth) {
            model::content_plain_text(c, out);
            return;
        }
        if (c.is(math::FracElem::table)) {
            const auto& f = fnd::content_fields<math::FracElem>(c);
            // With "a+b" over "2" this gives "(a+b)/2"; the parentheses keep the grouping that the
            // fraction bar showed.
            out += part(f.num, depth, f.num_deparenthesized);
            out += '/';
            out += part(f.denom, depth, f.denom_deparenthesized);
            return;
        }
        if (c.is(math::BinomElem::table)) {
            const auto& f = fnd::content_fields<math::BinomElem>(c);
            // The lists here and below hold pointers into the element's own fields, which outlive
            // the call that reads them.
            std::vector<const fnd::Content*> items{&f.upper};
            for (const fnd::Content& lower : f.lower)
                items.push_back(&lower);
            call("binom", {items}, depth);
            return;
        }
        if (c.is(math::AttachElem::table)) {
            attach(fnd::content_fields<math::AttachElem>(c), depth);
            return;
        }
        if (c.is(math::PrimesElem::table)) {
            for (std::int64_t i = 0; i < fnd::content_fields<math::PrimesElem>(c).count; ++i)
                out += "\u2032";
            return;
        }
        if (c.is(math::RootElem::table)) {
            const auto& f = fnd::content_fields<math::RootElem>(c);
            // With an index the call form is used, index first: "root(3, x)". The comma already
            // parts the operands, so neither needs parentheses.
            if (f.index) {
                call("root", {{&*f.index, &f.radicand}}, depth);
            } else {
                out += "\u221A";
                out += part(f.radicand, depth);
            }
            return;
        }
        if (c.is(math::AccentElem::table)) {
            const auto& f = fnd::content_fields<math::AccentElem>(c);
            out += part(f.base, depth);
            // The accent follows its whole base, which part() has put in parentheses when it is
            // more than one piece.
            utils::append_utf8(out, f.accent.character);
            return;
        }
        if (c.is(math::MatElem::table)) {
            std::vector<std::vector<const fnd::Content*>> rows;
            for (const auto& row : fnd::content_fields<math::MatElem>(c).rows) {
                rows.emplace_back();
                for (const fnd::Content& cell : row)
                    rows.back().push_back(&cell);
            }
            call("mat", rows, depth);
            return;
        }
        if (c.is(math::VecElem::table) || c.is(math::CasesElem::table)) {
            const auto& children = c.is(math::VecElem::table) ? fnd::content_fields<math::VecElem>(c).children
                                                               : fnd::content_fields<math::CasesElem>(c).children;
            std::vector<const fnd::Content*> items;
            for (const fnd::Content& child : children)
                items.push_back(&child);
            call(c.is(math::VecElem::table) ? "vec" : "cases", {items}, depth);
            return;
        }
        if (c.is(text::LinebreakElem::table)) {
            out += ' ';
            return;
        }
        if (c.is(math::AlignPointElem::table))
            return;
        // Any other element gives its own text first and then its children's. There is no return
        // in between, so an element that has both contributes both.
        if (const auto* ops = fnd::element_capability<fnd::PlainTextSource>(c.element()))
            ops->plain_text(c, out);
        std::vector<const fnd::Content*> children;
        if (c.element().element_children != nullptr)
            c.element().element_children(c, children);
        // Children go into this same Writer without parentheses, so a sequence reads as its items
        // joined.
        for (const fnd::Content* child : children)
            content(*child, depth + 1);
    }

private:
    // The part on its own, in parentheses unless it is one piece (or its parentheses
    // were taken off by the markup, which are given back).
    std::string part(const fnd::Content& c, std::size_t depth, bool deparenthesized = false)
    {
        Writer inner;
        // The depth is handed on because a fresh Writer has no memory of it; without it max_depth
        // would not hold across nested parts.
        inner.content(c, depth + 1);
        std::string text = trimmed(std::move(inner.out));
        if (!deparenthesized && one_piece(text))
            return text;
        return "(" + text + ")";
    }

    void attach(const math::AttachElem::Fields& f, std::size_t depth)
    {
        auto script = [&](const std::optional<fnd::Content>& s, const char* mark) {
            if (!s)
                return;
            // Primes carry no mark, which gives "f′" and not "f^′".
            if (s->is(math::PrimesElem::table)) {
                content(*s, depth + 1);
                return;
            }
            out += mark;
            out += part(*s, depth);
        };
        script(f.tl, "^");
        script(f.bl, "_");
        // The blank keeps scripts in front from running into the base: a top "a" and a bottom "b"
        // before "X" read "^a_b X".
        if (f.tl || f.bl)
            out += ' ';
        // The base goes through content() and not part(), so it gets no parentheses of its own.
        content(f.base, depth + 1);
        script(f.tr, "^");
        script(f.br, "_");
        script(f.b, "_");
        script(f.t, "^");
    }

    // "name(a, b; c, d)": the rows apart by semicolons, their items by commas.
    void call(const char* name, const std::vector<std::vector<const fnd::Content*>>& rows, std::size_t depth)
    {
        out += name;
        out += '(';
        for (std::size_t r = 0; r < rows.size(); ++r) {
            out += r > 0 ? "; " : "";
            for (std::size_t i = 0; i < rows[r].size(); ++i) {
                out += i > 0 ? ", " : "";
                Writer inner;
                // Items are trimmed but not put in parentheses, since the commas and semicolons
                // already set them apart.
                inner.content(*rows[r][i], depth + 1);
                out += trimmed(std::move(inner.out));
            }
        }
        out += ')';
    }
};

} // namespace

std::string math_plain_text(const fnd::Content& body)
{
    Writer writer;
    writer.content(body, 0);
    // One blank between words, none at the ends.
    std::string out;
    // Blanks can meet where separate pieces join, so they are merged only here, on the finished
    // text. Leading ones are dropped too, which leaves trimmed() at most one at the end.
    for (const char c : writer.out) {
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    return trimmed(std::move(out));
}

} // namespace tessary::pdf_export::tags

// lorem.cpp - the blind text and the `lorem` function.
#include "tessary/foundations/calls/lorem.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/values/value.hpp"

#include <array>
#include <string>
#include <string_view>

namespace tessary::foundations {
namespace {

// The words, written once; "--" stands for an en dash.
constexpr std::string_view blind_text =
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et "
    "dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex "
    "ea commodo consequat. Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat "
    "nulla pariatur. Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia deserunt mollit "
    "anim id est laborum. Sed ut perspiciatis unde omnis iste natus error sit voluptatem accusantium doloremque "
    "laudantium, totam rem aperiam -- eaque ipsa quae ab illo inventore veritatis et quasi architecto beatae vitae "
    "dicta sunt explicabo. Nemo enim ipsam voluptatem quia voluptas sit aspernatur aut odit aut fugit, sed quia "
    "consequuntur magni dolores eos qui ratione voluptatem sequi nesciunt. Neque porro quisquam est, qui dolorem "
    "ipsum quia dolor sit amet, consectetur, adipisci velit, sed quia non numquam eius modi tempora incidunt ut "
    "labore et dolore magnam aliquam quaerat voluptatem. Ut enim ad minima veniam, quis nostrum exercitationem "
    "ullam corporis suscipit laboriosam, nisi ut aliquid ex ea commodi consequatur. Quis autem vel eum iure "
    "reprehenderit qui in ea voluptate velit esse quam nihil molestiae consequatur, vel illum qui dolorem eum "
    "fugiat quo voluptas nulla pariatur.";

// The words of the text with each "--" as an en dash, split once.
const std::vector<std::string>& words_list()
{
    // The split runs on the first call, and later calls read the same list.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        std::size_t i = 0;
        while (i < blind_text.size()) {
            std::size_t end = blind_text.find(' ', i);
            // The last word has no space after it. Without this step, end + 1 would wrap from npos
            // to 0 and the loop would start over for ever; with it, i passes the end of the text
            // and the loop stops.
            if (end == std::string_view::npos)
                end = blind_text.size();
            std::string word(blind_text.substr(i, end - i));
            // The dash is an entry of its own, so it counts as one word towards the requested
            // length.
            out.push_back(word == "--" ? std::string("\u2013") : std::move(word));
            i = end + 1;
        }
        return out;
    }();
    return list;
}

diag::SourceResult<Value> lorem_call(EngineContext&, Arguments& args)
{
    std::uint64_t words = TESSARY_TRY(args.expect<std::uint64_t>("words"));
    // A stray argument is refused before any text is built.
    TESSARY_TRY(args.finish());
    // lorem_text knows nothing of the source, so its plain error gets the span of the call here.
    Str text = TESSARY_TRY(diag::result_at(lorem_text(words), args.span()));
    return Value(std::move(text));
}

// The parameter is described as a signed integer, while lorem_call casts it to an unsigned one.
const ParamSpec lorem_params[] = {
    {"words", "The length of the blind text in words.", &describe_of<std::int64_t>, nullptr, true, false, false,
     true},
};
constexpr std::array<std::string_view, 1> lorem_keywords{"Blind Text"};

CastSpec str_result() { return CastSpec::of_kind(ValueKind::Str); }

} // namespace

// Joins the requested number of words with single spaces. Zero words give an empty string, and 3
// give "Lorem ipsum dolor".
diag::StrResult<Str> lorem_text(std::uint64_t words)
{
    // The limit itself is still accepted. Testing before the loop means that a huge count fails at
    // once instead of filling memory.
    if (words > lorem_max_words)
        return std::unexpected(utils::SharedText("number too large"));
    const auto& list = words_list();
    std::string out;
    for (std::uint64_t i = 0; i < words; ++i) {
        if (i > 0)
            out += ' ';
        // The index wraps, so a request longer than the list starts again at "Lorem" after the
        // closing "pariatur." and the text has no upper length of its own.
        out += list[i % list.size()];
    }
    return Str(out);
}

const FuncTable lorem_function{"lorem", "Lorem", "Creates blind text.", lorem_keywords, lorem_params, &str_result,
                               &lorem_call};

} // namespace tessary::foundations

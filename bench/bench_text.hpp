// bench_text.hpp - text helpers the benchmark programs share.
#pragma once

#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace bench {

// `text` as a JSON string (quotes and backslashes escaped; the editor's texts hold no
// control characters).
inline std::string json_text(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// An editor document of `words` words in paragraphs of about 120; `seed` varies them.
inline std::string editor_document(int words, unsigned seed)
{
    static constexpr std::string_view vocabulary[] = {
        "the",     "river",  "walked", "slowly",   "under",  "a",      "grey",  "morning", "and",      "she",
        "never",   "looked", "back",   "at",       "harbour", "where", "ships", "waited",  "for",      "wind",
        "letters", "from",   "home",   "remembered", "little", "of",   "winter", "lanterns", "burned", "low",
        "beneath", "the",    "orchard", "whenever", "distant", "travellers", "carefully", "understanding"};
    std::mt19937 random(seed);
    std::string doc = R"({"type":"doc","content":[)";
    int written = 0;
    while (written < words) {
        if (written > 0)
            doc += ',';
        doc += R"({"type":"paragraph","content":[{"type":"text","text":")";
        const int length = 80 + static_cast<int>(random() % 80);
        for (int i = 0; i < length && written < words; ++i, ++written) {
            if (i > 0)
                doc += random() % 12 == 0 ? ", " : " ";
            std::string word(vocabulary[random() % std::size(vocabulary)]);
            if (i == 0)
                word[0] = static_cast<char>(word[0] - 'a' + 'A');
            doc += word;
        }
        doc += R"(."}]})";
    }
    return doc + "]}";
}

} // namespace bench

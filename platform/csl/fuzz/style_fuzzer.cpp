// style_fuzzer.cpp - libFuzzer target: any bytes are read as a style and, when they are
// one, render a few works, with and without a bibliography; a message or a result,
// never a crash, a hang or a leak.
#include "platform/csl/processor.hpp"

#include <string_view>

using namespace platform::csl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto style = Style::parse(bytes);
    if (!style)
        return 0;
    static const std::vector<Item> items = [] {
        std::vector<Item> out(3);
        out[0].id = "a";
        out[0].type = "book";
        out[0].names["author"] = {Name{"Smith", "John", {}, {}, {}, {}}, Name{"Doe", "Jane", {}, "van", {}, {}}};
        out[0].variables = {{"title", "A title"}, {"page", "321-28"}, {"edition", "2"}, {"volume", "3"}};
        out[0].dates["issued"] = Date{{2000, 5, 3}, DateParts{2001, 6, 0}, false, {}};
        out[1] = out[0];
        out[1].id = "b";
        out[2].id = "c";
        out[2].type = "article-journal";
        out[2].names["editor"] = {Name{{}, {}, {}, {}, {}, "An Office"}};
        return out;
    }();
    std::vector<CitationRequest> requests = {
        {{CiteItem{0, Locator{"page", "5", false}}, CiteItem{1}}, &*style, "en-US"},
        {{CiteItem{0, Locator{"page", "5", true}, false, Purpose::Prose}}, &*style, ""},
        {{CiteItem{2, {}, true}, CiteItem{1, {}, false, Purpose::Full}}, &*style, "de"},
    };
    auto out = run(RunInput{items, requests, BibliographyRequest{&*style, "en"}, {}});
    (void)out;
    return 0;
}

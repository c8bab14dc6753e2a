// biblatex_fuzzer.cpp - libFuzzer target: any bytes are read as a BibLaTeX database and,
// when they are one, every entry is mapped to a citation item; errors or items, never a
// crash, a hang or a leak.
#include "tessary/model/bib_biblatex_reader.hpp"
#include "tessary/model/bib_csl_item.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto library = tessary::model::biblatex_read(text);
    if (!library)
        return 0;
    for (const tessary::model::BibEntry& entry : library->entries) {
        auto item = tessary::model::bib_entry_to_csl_item(entry, tessary::model::BibFormat::Biblatex);
        (void)item;
    }
    return 0;
}

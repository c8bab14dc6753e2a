// hyphenation_patterns TABLE PATTERN_FOLDER BLOB SOURCE
//
// The build-time generator of the engine's built-in hyphenation patterns (runs on the
// build machine). TABLE lists the pattern sets, one a line: a two-letter language code,
// the Debian package that installs its pattern file and the file's name in
// PATTERN_FOLDER, or "-" "-" for a code that has none; codes in alphabetical order, "#"
// starts a comment. Each file is read once with libhyphen and its state machine written
// into BLOB in the form of pattern_format.hpp; SOURCE is C++ that embeds BLOB and holds
// the table with the place of each set in it. A file that is missing fails the build and
// names its package, so every build carries the same patterns.
#include "tools/hyphenation/pattern_format.hpp"

#include <hyphen.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// libhyphen itself loses a few hundred bytes while it loads the German patterns; a build
// whose tools carry the leak checker reads this hook, other builds never call it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libhyphen.so\n";
}

namespace fs = std::filesystem;
using namespace tools::hyphenation;

namespace {

struct Row {
    std::string code, package, file;
};

struct Place {
    std::size_t offset = 0;
    std::size_t size = 0;
};

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "hyphenation_patterns: %s\n", message.c_str());
    std::exit(1);
}

std::vector<Row> read_table(const fs::path& path)
{
    std::ifstream in(path);
    if (!in)
        fail("cannot read " + path.string());
    std::vector<Row> rows;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        Row row;
        if (!(words >> row.code))
            continue;
        std::string extra;
        if (!(words >> row.package >> row.file) || (words >> extra))
            fail(path.string() + ":" + std::to_string(number) + ": expected a code, a package and a file");
        if (row.code.size() != 2 || (row.package == "-") != (row.file == "-"))
            fail(path.string() + ":" + std::to_string(number) + ": a two-letter code, then a package and a file or - -");
        if (!rows.empty() && rows.back().code >= row.code)
            fail(path.string() + ":" + std::to_string(number) + ": the codes must be in alphabetical order");
        if (row.package == "-")
            row.package.clear(), row.file.clear();
        rows.push_back(std::move(row));
    }
    if (rows.size() > max_sets)
        fail(path.string() + ": more than " + std::to_string(max_sets) + " pattern sets");
    return rows;
}

class Writer {
public:
    template <class T>
    void put(const T& value)
    {
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    template <class T>
    void put_array(const std::vector<T>& items)
    {
        m_bytes.append(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T));
        align();
    }
    void put_text(const std::string& text)
    {
        m_bytes += text;
        align();
    }
    void align()
    {
        while (m_bytes.size() % array_alignment != 0)
            m_bytes.push_back('\0');
    }
    [[nodiscard]] std::string& bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

// The level's strings, each kept once, NUL-terminated.
class TextPool {
public:
    std::uint32_t add(std::string_view bytes_with_nul)
    {
        auto [it, added] = m_offsets.try_emplace(std::string(bytes_with_nul), static_cast<std::uint32_t>(m_text.size()));
        if (added)
            m_text += bytes_with_nul;
        return it->second;
    }
    std::uint32_t add_string(const char* text) { return add(std::string_view(text, std::strlen(text) + 1)); }
    [[nodiscard]] const std::string& text() const { return m_text; }

private:
    std::map<std::string, std::uint32_t, std::less<>> m_offsets;
    std::string m_text;
};

void write_level(Writer& out, const HyphenDict& dict)
{
    TextPool pool;
    LevelHeader header{};
    header.states = static_cast<std::uint32_t>(dict.num_states);
    header.left_min = dict.lhmin;
    header.right_min = dict.rhmin;
    header.compound_left_min = dict.clhmin;
    header.compound_right_min = dict.crhmin;
    header.utf8 = dict.utf8 ? 1 : 0;
    std::memcpy(header.charset, dict.cset, charset_bytes);
    header.no_hyphen = -1;
    if (dict.nohyphen) {
        // libhyphen keeps the forbidden sequences as nohyphenl + 1 strings, one after the other.
        std::size_t length = 0;
        for (int i = 0; i <= dict.nohyphenl; ++i)
            length += std::strlen(dict.nohyphen + length) + 1;
        header.no_hyphen = static_cast<std::int32_t>(pool.add(std::string_view(dict.nohyphen, length)));
        header.no_hyphen_extra = dict.nohyphenl;
    }

    std::vector<std::int32_t> fallback;
    std::vector<std::uint16_t> counts;
    std::vector<HyphenTrans> transitions;
    std::vector<StateText> matches;
    std::vector<Replacement> replacements;
    for (int i = 0; i < dict.num_states; ++i) {
        const HyphenState& state = dict.states[i];
        if (state.num_trans < 0 || state.num_trans > 0xFFFF)
            fail("a state with " + std::to_string(state.num_trans) + " transitions");
        fallback.push_back(state.fallback_state);
        counts.push_back(static_cast<std::uint16_t>(state.num_trans));
        for (int k = 0; k < state.num_trans; ++k) {
            HyphenTrans copy;
            std::memset(&copy, 0, sizeof copy); // the padding too: the blob is the same every build
            copy.ch = state.trans[k].ch;
            copy.new_state = state.trans[k].new_state;
            transitions.push_back(copy);
        }
        const auto index = static_cast<std::uint32_t>(i);
        if (state.match)
            matches.push_back({index, pool.add_string(state.match)});
        if (state.repl)
            replacements.push_back({index, pool.add_string(state.repl), state.replindex, state.replcut, {}});
    }
    header.transitions = static_cast<std::uint32_t>(transitions.size());
    header.match_count = static_cast<std::uint32_t>(matches.size());
    header.replacement_count = static_cast<std::uint32_t>(replacements.size());
    header.text_bytes = static_cast<std::uint32_t>(pool.text().size());
    out.put(header);
    out.put_array(fallback);
    out.put_array(counts);
    out.put_array(transitions);
    out.put_array(matches);
    out.put_array(replacements);
    out.put_text(pool.text());
}

std::string set_bytes(const fs::path& file, const Row& row)
{
    HyphenDict* dict = hnj_hyphen_load(file.c_str());
    if (!dict)
        fail("cannot read the " + row.code + " patterns " + file.string() + ": install the Debian package " +
             row.package + " (scripts/install-deps)");
    Writer out;
    std::uint32_t levels = 0;
    for (const HyphenDict* level = dict; level; level = level->nextlevel)
        ++levels;
    out.put(SetHeader{set_magic, format_version, levels, 0});
    for (const HyphenDict* level = dict; level; level = level->nextlevel)
        write_level(out, *level);
    hnj_hyphen_free(dict);
    return std::move(out.bytes());
}

std::string literal(std::string_view text) { return "\"" + std::string(text) + "\""; }

void write_file(const fs::path& path, std::string_view bytes)
{
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            fail("cannot write " + temp.string());
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec)
        fail("cannot replace " + path.string() + ": " + ec.message());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: hyphenation_patterns TABLE PATTERN_FOLDER BLOB SOURCE\n", stderr);
        return 2;
    }
    const std::vector<Row> rows = read_table(argv[1]);
    const fs::path folder = argv[2];
    const fs::path blob_file = fs::absolute(argv[3]);
    if (blob_file.string().find_first_of("\"\\\n") != std::string::npos)
        fail("unusable blob path " + blob_file.string());

    std::string blob;
    std::map<std::string, Place> by_file; // sets shared by several codes are written once
    std::vector<Place> places;
    for (const Row& row : rows) {
        if (row.file.empty()) {
            places.push_back({});
            continue;
        }
        auto [it, added] = by_file.try_emplace(row.file);
        if (added) {
            const std::string bytes = set_bytes(folder / row.file, row);
            it->second = {blob.size(), bytes.size()};
            blob += bytes;
        }
        places.push_back(it->second);
    }

    std::string source;
    source += "// Generated by hyphenation_patterns from the pattern table; do not edit.\n";
    source += "#include \"pattern_data.hpp\"\n\n";
    source += "__asm__(\".section .rodata\\n\"\n";
    source += "        \".balign 16\\n\"\n";
    source += "        \".globl tessary_hyphenation_patterns\\n\"\n";
    source += "        \".type tessary_hyphenation_patterns, @object\\n\"\n";
    source += "        \"tessary_hyphenation_patterns:\\n\"\n";
    source += "        \".incbin \\\"" + blob_file.generic_string() + "\\\"\\n\"\n";
    source += "        \".size tessary_hyphenation_patterns, " + std::to_string(blob.size()) + "\\n\"\n";
    source += "        \".previous\\n\");\n";
    source += "extern \"C\" const unsigned char tessary_hyphenation_patterns[];\n\n";
    source += "namespace tessary::layout::inline_::patterns {\nnamespace {\n\n";
    source += "constexpr HyphenationPatternSet sets[] = {\n";
    for (const Row& row : rows)
        source += "    {" + literal(row.code) + ", " + literal(row.package) + ", " + literal(row.file) + "},\n";
    source += "};\n\nconstexpr BlobPlace places[] = {\n";
    for (const Place& place : places)
        source += "    {" + std::to_string(place.offset) + "u, " + std::to_string(place.size) + "u},\n";
    source += "};\n\n} // namespace\n\n";
    source += "std::span<const HyphenationPatternSet> table() noexcept { return sets; }\n";
    source += "std::span<const BlobPlace> places_in_blob() noexcept { return places; }\n";
    source += "const unsigned char* blob() noexcept { return tessary_hyphenation_patterns; }\n";
    source += "std::size_t blob_size() noexcept { return " + std::to_string(blob.size()) + "u; }\n\n";
    source += "} // namespace tessary::layout::inline_::patterns\n";

    write_file(blob_file, blob);
    write_file(argv[4], source);
    return 0;
}

// symbol_tables - turns the list of named symbols into static C++ tables without pointers.
//
//   symbol_tables INPUT OUTPUT
//
// The list is line based:
//   # a comment                      (a line whose first non-blank character is '#')
//   module NAME [;; MESSAGE]         opens a submodule; `end` closes it
//   NAME TEXT... [;; MESSAGE]        a symbol with one text
//   NAME [;; MESSAGE]                a symbol with variants, given on the indented lines below:
//     .MODIFIERS TEXT... [;; MESSAGE]   (a lone "." is the default variant)
// A TEXT is made of tokens joined without blanks: literal UTF-8, or U+XXXX for one code
// point (for characters that do not show, such as variation selectors). MESSAGE is a
// deprecation message. Names are identifiers of at most 14 bytes, and each module lists
// its names in byte order; the tool refuses anything else, naming the line.
#include "tessary/utils/utf8_encode.hpp"
#include "tessary/utils/utf8_valid.hpp"

#include <fmt/format.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Variant {
    std::string modifiers;
    std::string text;
    std::optional<std::string> deprecation;
};

struct Entry {
    enum class Kind { Single, Variants, Module } kind = Kind::Single;
    std::string name;
    std::string text;
    std::vector<Variant> variants;
    std::vector<Entry> entries;
    std::optional<std::string> deprecation;
    int line = 0;
};

struct Failure : std::runtime_error {
    Failure(int line, const std::string& what) : std::runtime_error(fmt::format("line {}: {}", line, what)) {}
};

std::vector<std::string> split_blanks(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string token; in >> token;)
        out.push_back(token);
    return out;
}

std::string text_of(int line, const std::vector<std::string>& tokens, std::size_t from)
{
    std::string out;
    for (std::size_t i = from; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t.size() > 2 && t.starts_with("U+")) {
            std::size_t used = 0;
            unsigned long c = 0;
            try {
                c = std::stoul(t.substr(2), &used, 16);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != t.size() - 2 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                throw Failure(line, "bad code point " + t);
            tessary::utils::append_utf8(out, static_cast<char32_t>(c));
        } else {
            if (!tessary::utils::is_valid_utf8(t))
                throw Failure(line, "a text that is not UTF-8");
            out += t;
        }
    }
    if (out.empty())
        throw Failure(line, "a symbol needs a text");
    return out;
}

bool is_identifier(const std::string& name)
{
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            return false;
    return true;
}

// The line without its deprecation part, and the message, if any.
std::pair<std::string, std::optional<std::string>> split_message(const std::string& line)
{
    auto at = line.find(";;");
    if (at == std::string::npos)
        return {line, std::nullopt};
    std::string message = line.substr(at + 2);
    message.erase(0, message.find_first_not_of(' '));
    return {line.substr(0, at), message};
}

std::vector<Entry> parse(std::istream& in)
{
    std::vector<Entry> root;
    std::vector<Entry*> open;  // the modules being filled, innermost last
    auto current = [&]() -> std::vector<Entry>& { return open.empty() ? root : open.back()->entries; };
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        auto first = raw.find_first_not_of(" \t");
        if (first == std::string::npos || raw[first] == '#')
            continue;
        auto [line, message] = split_message(raw);
        auto tokens = split_blanks(line);
        if (tokens.empty())
            throw Failure(number, "a deprecation message without a name");
        bool indented = raw[0] == ' ' || raw[0] == '\t';
        if (indented && tokens[0].starts_with(".")) {
            auto& entries = current();
            if (entries.empty() || entries.back().kind != Entry::Kind::Variants)
                throw Failure(number, "a variant outside a symbol with variants");
            entries.back().variants.push_back(Variant{tokens[0].substr(1), text_of(number, tokens, 1), message});
            continue;
        }
        if (tokens[0] == "end" && tokens.size() == 1) {
            if (open.empty())
                throw Failure(number, "`end` without a module");
            open.pop_back();
            continue;
        }
        Entry entry;
        entry.line = number;
        entry.deprecation = message;
        if (tokens[0] == "module" && tokens.size() == 2) {
            entry.kind = Entry::Kind::Module;
            entry.name = tokens[1];
        } else {
            entry.name = tokens[0];
            if (tokens.size() == 1) {
                entry.kind = Entry::Kind::Variants;
            } else {
                entry.kind = Entry::Kind::Single;
                entry.text = text_of(number, tokens, 1);
            }
        }
        if (!is_identifier(entry.name) || entry.name.size() > 14)
            throw Failure(number, "`" + entry.name + "` is not an identifier of at most 14 bytes");
        auto& entries = current();
        if (!entries.empty() && !(entries.back().name < entry.name))
            throw Failure(number, "`" + entry.name + "` is out of order after `" + entries.back().name + "`");
        entries.push_back(std::move(entry));
        if (entries.back().kind == Entry::Kind::Module)
            open.push_back(&entries.back());
    }
    if (!open.empty())
        throw Failure(open.back()->line, "module `" + open.back()->name + "` is not closed");
    for (const Entry& e : root)
        if (e.kind != Entry::Kind::Module)
            throw Failure(e.line, "only modules stand at the top");
    return root;
}

void check_variants(const std::vector<Entry>& entries)
{
    for (const Entry& e : entries) {
        if (e.kind == Entry::Kind::Variants && e.variants.empty())
            throw Failure(e.line, "`" + e.name + "` has no variants");
        for (std::size_t i = 0; i < e.variants.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (e.variants[i].modifiers == e.variants[j].modifiers)
                    throw Failure(e.line, "`" + e.name + "` repeats the variant `" + e.variants[i].modifiers + "`");
        check_variants(e.entries);
    }
}

// The bytes as the body of a C++ string literal, every non-ASCII byte as a three-digit
// octal escape (which, unlike a hex escape, cannot swallow the next character).
std::string escaped(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\')
            out += fmt::format("\\{}", static_cast<char>(c));
        else if (c < 0x20 || c >= 0x7F || c == '?')
            out += fmt::format("\\{:03o}", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

// The tables in their packed form (symbol_table_packed.hpp): every text a range of one
// array of bytes, every list a range of one array of rows, so that they hold no pointer.
class Writer {
public:
    // Adds the rows of a module's entries, after those of its nested modules, and returns
    // the index of its first row.
    std::size_t table(const std::vector<Entry>& entries)
    {
        std::vector<std::string> rows;
        for (const Entry& e : entries) {
            std::size_t first = 0;
            std::size_t count = 0;
            std::string text = absent();
            if (e.kind == Entry::Kind::Variants) {
                first = m_variants;
                count = e.variants.size();
                for (const Variant& v : e.variants) {
                    m_variant_rows += fmt::format("    {{{}, {}, {}}},\n", range(v.modifiers), range(v.text),
                                                  optional_range(v.deprecation));
                    ++m_variants;
                }
            } else if (e.kind == Entry::Kind::Module) {
                first = table(e.entries);
                count = e.entries.size();
            } else {
                text = range(e.text);
            }
            const char* kind = e.kind == Entry::Kind::Single     ? "Single"
                               : e.kind == Entry::Kind::Variants ? "Variants"
                                                                 : "Module";
            rows.push_back(fmt::format("    {{{}, SymbolTableEntry::Kind::{}, {}, {}, {}, {}}}, // {}\n", range(e.name),
                                       kind, text, first, count, optional_range(e.deprecation), e.name));
        }
        const std::size_t first = m_entries;
        for (const std::string& row : rows)
            m_entry_rows += row;
        m_entries += rows.size();
        return first;
    }

    [[nodiscard]] std::string source(const std::vector<Entry>& root)
    {
        const std::size_t root_first = table(root);
        std::string text;
        for (std::size_t at = 0; at < m_text.size(); at += 96)
            text += "    \"" + escaped(m_text.substr(at, 96)) + "\"\n";
        return fmt::format(
            "// Generated by symbol_tables from the symbol list; do not edit.\n"
            "#include \"tessary/foundations/values/symbol_table.hpp\"\n\n"
            "#include \"values/symbol_table_packed.hpp\"\n\n"
            "namespace tessary::foundations {{\n\nnamespace symbol_table_data {{\n\n"
            "constexpr char symbol_text[] =\n{};\n\n"
            "constexpr packed_symbols::Variant symbol_variants[] = {{\n{}}};\n\n"
            "constexpr packed_symbols::Entry symbol_entries[] = {{\n{}}};\n\n"
            "}} // namespace symbol_table_data\n\n"
            "std::span<const SymbolTableEntry> symbol_root_table() noexcept\n{{\n"
            "    namespace data = symbol_table_data;\n"
            "    static constexpr packed_symbols::Tables tables{{\n"
            "        std::string_view(data::symbol_text, sizeof data::symbol_text - 1), data::symbol_variants,\n"
            "        data::symbol_entries, {}, {}}};\n"
            "    return packed_symbols::root_table(tables);\n}}\n\n"
            "}} // namespace tessary::foundations\n",
            text.empty() ? std::string("    \"\"") : text.substr(0, text.size() - 1), m_variant_rows, m_entry_rows,
            root_first, root.size());
    }

private:
    // The range of the bytes in the text, which holds each distinct text once.
    std::string range(const std::string& bytes)
    {
        auto [at, added] = m_at.try_emplace(bytes, m_text.size());
        if (added)
            m_text += bytes;
        return fmt::format("{{{}, {}}}", at->second, bytes.size());
    }
    std::string optional_range(const std::optional<std::string>& bytes)
    {
        return bytes ? range(*bytes) : absent();
    }
    static std::string absent() { return "{packed_symbols::Text::absent, 0}"; }

    std::string m_text;
    std::map<std::string, std::size_t> m_at;
    std::string m_variant_rows;
    std::string m_entry_rows;
    std::size_t m_variants = 0;
    std::size_t m_entries = 0;
};

std::string generate(const std::vector<Entry>& root)
{
    Writer writer;
    return writer.source(root);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: symbol_tables INPUT OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "symbol_tables: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string source;
    try {
        auto root = parse(in);
        check_variants(root);
        source = generate(root);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s:%s\n", argv[1], failure.what());
        return 1;
    }
    // Written beside and renamed, so an interrupted run leaves no half table behind.
    std::string temporary = std::string(argv[2]) + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << source;
        if (!out) {
            std::fprintf(stderr, "symbol_tables: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "symbol_tables: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

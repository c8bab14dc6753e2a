// csl_archive_main.cpp - writes the built-in citation styles and locales as C++ source.
//
//   csl_archive TABLE OWN_STYLES SYSTEM_STYLES SYSTEM_LOCALES NOTICE OUTPUT
//
// TABLE has one row a line: row number, names (a slash between full name and alias),
// title and file, separated by tabs; "#" starts a comment line. A file starting with "@"
// lies in OWN_STYLES, any other in SYSTEM_STYLES. A dependent style is replaced by the
// parent it names, looked up in SYSTEM_STYLES. Every style must parse as an independent
// style, and every "locales-*.xml" in SYSTEM_LOCALES as a locale. Any missing file or
// failed parse ends the run with an error, so the build stops.
#include "platform/csl/style.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Fail : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Fail("missing file: " + path.string());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> split(const std::string& line, char sep)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = line.find(sep, start);
        parts.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

std::string compress(const std::string& data)
{
    std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
    std::string out(size, '\0');
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, data.size(),
                               reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data())))
        throw Fail("brotli compression failed");
    out.resize(size);
    return out;
}

// A C++ string literal of arbitrary bytes, in lines of a bounded length.
std::string literal(const std::string& bytes)
{
    std::string out = "\"";
    std::size_t column = 0;
    for (unsigned char c : bytes) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\%03o", c);
        out += buf;
        if (++column == 32) {
            out += "\"\n    \"";
            column = 0;
        }
    }
    return out + "\"";
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c < 0x20 || c >= 0x80) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

struct Row {
    std::string name;
    std::string alias;
    std::string title;
    std::string xml;
};

std::vector<Row> read_table(const fs::path& table, const fs::path& own, const fs::path& system)
{
    std::vector<Row> rows;
    std::istringstream lines(read_file(table));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cols = split(line, '\t');
        if (cols.size() != 4)
            throw Fail("bad table line: " + line);
        if (std::stoul(cols[0]) != rows.size())
            throw Fail("rows out of order at: " + line);
        std::vector<std::string> names = split(cols[1], '/');
        if (names.size() > 2)
            throw Fail("a row has one or two names: " + line);
        fs::path file = cols[3].starts_with("@") ? own / cols[3].substr(1) : system / cols[3];
        std::string xml = read_file(file);
        if (auto parent = platform::csl::dependent_parent(xml)) {
            std::string id = *parent;
            id = id.substr(id.find_last_of('/') + 1);
            xml = read_file(system / (id + ".csl"));
        }
        auto style = platform::csl::Style::parse(xml);
        if (!style)
            throw Fail(file.string() + ": " + style.error().describe());
        rows.push_back({names[0], names.size() == 2 ? names[1] : std::string(), cols[2], std::move(xml)});
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::cerr << "usage: csl_archive TABLE OWN_STYLES SYSTEM_STYLES SYSTEM_LOCALES NOTICE OUTPUT\n";
        return 2;
    }
    try {
        std::vector<Row> rows = read_table(argv[1], argv[2], argv[3]);
        std::vector<fs::path> locale_files;
        for (const auto& entry : fs::directory_iterator(argv[4])) {
            std::string name = entry.path().filename().string();
            if (name.starts_with("locales-") && name.ends_with(".xml"))
                locale_files.push_back(entry.path());
        }
        std::sort(locale_files.begin(), locale_files.end());
        if (locale_files.empty())
            throw Fail(std::string("no locales in ") + argv[4]);

        std::ostringstream out;
        out << "// Generated by tools/csl-archive from platform/csl/data; do not edit.\n"
               "#include \"builtin_data.hpp\"\n\nnamespace platform::csl::detail {\n\n";
        out << "const BuiltinStyleRecord builtin_style_records[] = {\n";
        for (const Row& row : rows) {
            std::string packed = compress(row.xml);
            out << "    {" << quoted(row.name) << ", " << quoted(row.alias) << ", " << quoted(row.title) << ", "
                << row.xml.size() << ", " << packed.size() << ",\n    " << literal(packed) << "},\n";
        }
        out << "};\nconst std::size_t builtin_style_record_count = " << rows.size() << ";\n\n";
        out << "const BuiltinLocaleRecord builtin_locale_records[] = {\n";
        for (const fs::path& file : locale_files) {
            std::string xml = read_file(file);
            auto locale = platform::csl::Locale::parse(xml);
            if (!locale)
                throw Fail(file.string() + ": " + locale.error().describe());
            std::string packed = compress(xml);
            out << "    {" << quoted(locale->lang()) << ", " << xml.size() << ", " << packed.size() << ",\n    "
                << literal(packed) << "},\n";
        }
        out << "};\nconst std::size_t builtin_locale_record_count = " << locale_files.size() << ";\n\n";
        out << "const char builtin_styles_notice[] = " << quoted(read_file(argv[5])) << ";\n\n";
        out << "} // namespace platform::csl::detail\n";

        std::ofstream file(argv[6], std::ios::binary);
        file << out.str();
        if (!file)
            throw Fail(std::string("cannot write ") + argv[6]);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "csl_archive: " << e.what() << "\n";
        return 1;
    }
}

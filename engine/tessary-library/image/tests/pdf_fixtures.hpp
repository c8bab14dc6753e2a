// pdf_fixtures.hpp - small PDF files written as text for the image tests, and the ones
// the qpdf tool makes of them (encrypted copies).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace tessary::visualize::testing {

// A PDF of the objects, numbered from 1 in order, the first being the catalog; offsets
// and the cross-reference table are written correctly.
inline std::string pdf_of_objects(const std::vector<std::string>& objects)
{
    std::string out = "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// A PDF whose pages have the given page dictionary entries (each "/MediaBox [...] ..."),
// with `catalog_extra` added to the catalog and `tree_extra` to the page tree (whose
// entries the pages inherit); offsets and the cross-reference table are
// written correctly, so the reader needs no recovery.
inline std::string make_pdf(const std::vector<std::string>& pages, const std::string& catalog_extra = "",
                            const std::string& tree_extra = "")
{
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R " + catalog_extra + ">>");
    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i)
        kids += std::to_string(3 + i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " " + tree_extra +
                      ">>");
    for (const std::string& page : pages)
        objects.push_back("<< /Type /Page /Parent 2 0 R " + page + " >>");

    return pdf_of_objects(objects);
}

// `pdf` encrypted by the qpdf tool with AES-256, the given user password (empty: the file
// opens without one) and an owner password; empty when the tool is missing.
inline std::string encrypt_with_qpdf(const std::string& pdf, const std::string& user_password)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("image-pdf-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path in = dir / "in.pdf";
    const fs::path out = dir / "out.pdf";
    std::ofstream(in, std::ios::binary) << pdf;
    const std::string command = "qpdf --encrypt '" + user_password + "' owner 256 -- '" + in.string() + "' '" +
                                out.string() + "' 2>/dev/null";
    std::string result;
    if (std::system(command.c_str()) == 0) {
        std::ifstream file(out, std::ios::binary);
        result.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    fs::remove_all(dir);
    return result;
}

// What the pdffonts tool lists for a PDF file; its message when the tool is missing.
inline std::string pdffonts_of(std::span<const std::uint8_t> pdf)
{
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("image-fonts-" + std::to_string(::getpid()) + ".pdf");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(pdf.data()),
                                                static_cast<std::streamsize>(pdf.size()));
    std::string out;
    const std::string command = "pdffonts '" + file.string() + "' 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        pclose(pipe);
    }
    fs::remove(file);
    return out;
}

} // namespace tessary::visualize::testing

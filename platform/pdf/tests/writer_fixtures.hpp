// writer_fixtures.hpp - the faces, byte views and small source files the writer's tests
// build their documents from.
#pragma once

#include "platform/pdf/font.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <hb.h>
#include <qpdf/QPDF.hh>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::pdf::testing {

inline constexpr const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* libertine = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";

// The face in the font file at `path`; a missing file fails the test that asked for it.
inline Font load_font(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                             std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes->empty()) << path << " is missing: install fonts-dejavu-core and fonts-linuxlibertine";
    auto font = Font::load({std::span<const std::uint8_t>(*bytes), bytes}, 0);
    EXPECT_TRUE(font) << (font ? "" : font.error());
    return *font;
}

// The face at `path` written anew with each table as `change` leaves it (given its tag
// and its bytes), for a face with what no packaged font has.
inline Font load_changed_font(const char* path, const std::function<void(hb_tag_t, std::string&)>& change)
{
    hb_blob_t* file = hb_blob_create_from_file(path);
    hb_face_t* face = hb_face_create(file, 0);
    hb_face_t* builder = hb_face_builder_create();
    hb_tag_t tags[64];
    unsigned count = 64;
    hb_face_get_table_tags(face, 0, &count, tags);
    for (unsigned i = 0; i < count; ++i) {
        hb_blob_t* table = hb_face_reference_table(face, tags[i]);
        unsigned length = 0;
        const char* data = hb_blob_get_data(table, &length);
        std::string bytes(data, length);
        hb_blob_destroy(table);
        change(tags[i], bytes);
        hb_blob_t* changed = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_DUPLICATE,
                                            nullptr, nullptr);
        hb_face_builder_add_table(builder, tags[i], changed);
        hb_blob_destroy(changed);
    }
    hb_blob_t* written = hb_face_reference_blob(builder);
    unsigned length = 0;
    const char* data = hb_blob_get_data(written, &length);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(data, data + length);
    hb_blob_destroy(written);
    hb_face_destroy(builder);
    hb_face_destroy(face);
    hb_blob_destroy(file);
    auto font = Font::load({std::span<const std::uint8_t>(*bytes), bytes}, 0);
    EXPECT_TRUE(font) << (font ? "" : font.error());
    return *font;
}

inline std::span<const std::uint8_t> bytes_of(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A one-page file with the given page entries, content and extra objects (numbered from
// 5), its cross-reference table computed.
inline std::string source_pdf(const std::string& page_entries, const std::string& content,
                              const std::vector<std::string>& extra = {})
{
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R " + page_entries + " /Contents 4 0 R >>",
        fmt::format("<< /Length {} >>\nstream\n{}\nendstream", content.size(), content),
    };
    objects.insert(objects.end(), extra.begin(), extra.end());
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
    }
    const std::size_t xref = out.size();
    out += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
    for (const std::size_t offset : offsets)
        out += fmt::format("{:010} 00000 n \n", offset);
    out += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", objects.size() + 1, xref);
    return out;
}

// A source file opened for drawing its pages.
struct Source {
    std::string bytes;
    std::unique_ptr<QPDF> pdf = std::make_unique<QPDF>();
    explicit Source(std::string data) : bytes(std::move(data))
    {
        pdf->processMemoryFile("source", bytes.data(), bytes.size());
    }
};

} // namespace platform::pdf::testing

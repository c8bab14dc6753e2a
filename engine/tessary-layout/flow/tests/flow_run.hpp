// flow_run.hpp - flows of real content: a world with one face, so that paragraphs shape
// as in a compile, and the routines realization and flow layout need.
#pragma once

#include "flow_fixture.hpp"

#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/realize/realize.hpp"
#include "tessary/text/font_describe.hpp"
#include "tessary/text/font_host.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace flow_fixture {

namespace fnd = tessary::foundations;

// A world with one face, the default serif's stand-in, so that paragraphs shape as in a
// compile: lines are as tall as the face makes them.
class FontWorld final : public fnd::World, public text::FontHost {
public:
    FontWorld()
    {
        const char* path = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            ADD_FAILURE() << path << " is missing: install the Debian package fonts-linuxlibertine";
            return;
        }
        std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), {}};
        auto description = text::describe_font_data(data, 0);
        auto font = text::Font::load(fnd::Bytes::from_vector(std::move(data)), 0);
        if (!description || !font) {
            ADD_FAILURE() << path << " cannot be read";
            return;
        }
        m_book.push(std::move(*description));
        m_font = std::move(*font);
    }
    [[nodiscard]] std::expected<fnd::Bytes, diag::FileError> file(syntax::FileId) const override
    {
        return std::unexpected(diag::FileError::not_found(""));
    }
    [[nodiscard]] const text::FontIndex* font_book_or_none() const noexcept override { return &m_book; }
    [[nodiscard]] const text::FontIndex& font_book() const override { return m_book; }
    [[nodiscard]] std::optional<text::Font> font(text::FontId id) const override
    {
        return id.index == 0 ? m_font : std::nullopt;
    }

private:
    text::FontIndex m_book;
    std::optional<text::Font> m_font;
};

struct FlowRun {
    FontWorld world;
    fnd::Routines routines;
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    fnd::Styles none;

    FlowRun()
    {
        realize::realize_install(routines);
        install_flow_layout(routines);
        engine.routines = &routines;
        engine.world = &world;
    }

    diag::SourceResult<Fragment> run(const fnd::Content& content, const LayoutRegions& regions)
    {
        introspection::LocationSplitter locator(introspection::LocationSource{});
        return layout_fragment(engine, content, locator, fnd::StyleChain(none), regions);
    }
};

} // namespace flow_fixture

// Link targets and image sources a written file may carry, read as a browser reads them.
#include "platform/url/link_target.hpp"

#include <gtest/gtest.h>

namespace platform::url {
namespace {

TEST(LinkTarget, OnlyWebMailAndInDocumentLinksAreKept)
{
    const struct {
        std::string_view target;
        bool safe;
    } cases[] = {
        {"https://example.org/a?b#c", true},
        {"HTTP://EXAMPLE.ORG", true},
        {"mailto:ann@example.org", true},
        {"#chapter-2", true},
        {"  https://example.org  ", true},
        // Code, the link's own content, the reader's files.
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {" \x01javascript:alert(1)", false}, // controls before the scheme are skipped
        {"java\tscript:alert(1)", false},     // tabs and line breaks inside are dropped
        {"java\nscript:alert(1)", false},
        {"vbscript:msgbox(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"file:///etc/passwd", false},
        // Relative references point nowhere once the file is passed on.
        {"notes.html", false},
        {"//example.org/x", false},
        {"", false},
        {"a/b:c", false},
        {"1http://x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.target)));
        EXPECT_EQ(is_safe_link(c.target), c.safe);
    }
    EXPECT_EQ(url_scheme(" \tHTTPS://x"), "https");
    EXPECT_EQ(url_scheme("a+b.c-d:x"), "a+b.c-d");
    EXPECT_EQ(url_scheme("#top"), std::nullopt);
}

TEST(LinkTarget, ImagesComeFromPicturesNeverFromCode)
{
    const struct {
        std::string_view source;
        bool safe;
    } cases[] = {
        {"https://example.org/a.png", true},
        {"asset://localhost/%2Fhome%2Fann%2Fa.png", true},
        {"file:///home/ann/a.png", true},
        {"pictures/a.png", true},
        {"data:image/png;base64,iVBORw0KGgo=", true},
        {"DATA:IMAGE/JPEG;base64,/9j/", true},
        {"data:image/gif,GIF89a", true},
        {"data:image/svg+xml;base64,PHN2Zz4=", false}, // SVG may hold script
        {"data:text/html;base64,PHNjcmlwdD4=", false},
        {"data:image/png", false}, // no data at all
        {"javascript:alert(1)", false},
        {"vbscript:x", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source));
        EXPECT_EQ(is_safe_image_source(c.source), c.safe);
    }
}

} // namespace
} // namespace platform::url

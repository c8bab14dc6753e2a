// outline.hpp - the bookmarks of the PDF, one per bookmarked heading, nested by level,
// and the rule by which a position in the document becomes a place on an exported page.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/introspection/layout_index.hpp"
#include "tessary/pdf_export/context.hpp"

#include "platform/pdf/document.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tessary::pdf_export {

// A place on an exported page: the PDF page and a point in points from its top-left corner.
struct XyzDestination {
    std::uint32_t page = 0;
    float x = 0, y = 0;
    friend bool operator==(const XyzDestination&, const XyzDestination&) = default;
};

// 10 pt above the position and never above the page's top; none when its page is not exported.
[[nodiscard]] std::optional<XyzDestination> position_to_destination(
    const std::unordered_map<std::size_t, std::size_t>& page_index_map, const introspection::Position& position);

struct HeadingBookmark {
    foundations::Content heading;
    std::int64_t level = 1;
    bool bookmarked = true;
};

// A tree of bookmarks as a list of nodes; a node's children are listed by index, in order.
struct BookmarkTree {
    struct Node {
        foundations::Content heading;
        std::int64_t level = 1;
        std::vector<std::size_t> children;
    };
    std::vector<Node> nodes;
    std::vector<std::size_t> roots;
};

// The headings in document order with their levels and whether each is bookmarked.
[[nodiscard]] std::vector<HeadingBookmark> heading_bookmarks(const ConversionContext& context);

// Equal levels are siblings, a deeper heading nests under the last shallower one, and a
// heading left out keeps the next one from nesting below its own level.
[[nodiscard]] BookmarkTree bookmark_tree(const std::vector<HeadingBookmark>& records);

// "1.2 Methods" for a numbered heading, else the body's plain text.
[[nodiscard]] std::string bookmark_title(const foundations::Content& heading);

// The outline for the writer; items whose heading is on a page not exported are dropped
// with everything under them.
[[nodiscard]] std::vector<platform::pdf::OutlineItem> build_outline(const ConversionContext& context);

} // namespace tessary::pdf_export

// picture_fixtures.hpp - small pictures as the editor holds them, for the tests of the
// writers that carry pictures into their files.
#pragma once

#include <string>
#include <string_view>

namespace folvane::utils::testing {

// A PNG file 200 by 100 pixels: its left half dark blue, its right half orange.
inline constexpr std::string_view two_colour_png_base64
    = "iVBORw0KGgoAAAANSUhEUgAAAMgAAABkCAIAAABM5OhcAAABKElEQVR42u3SMQ0AMAgAMHTswQcS984kMrDAuaNJJTSyHkt9D0uhi1hiiSWWWGIh"
      "llhiiSWWWIglllhiiSUWYoklllhiiYVYYoklllhiIZZYYokllliIJZZYYoklFmKJJZZYYomFWGKJJZZYYiGWWGKJJZZYiCWWWGKJJRZiiSWWWGKJ"
      "hVhiiSWWWGIhllhiiSWWWOgillhiiSWWWIglllhiiSUWYoklllhiiYVYYoklllhiIZZYYokllliIJZZYYoklFmKJJZZYYomFWGKJJZZYYiGWWGKJ"
      "JZZYiCWWWGKJJRZiiSWWWGKJhVhiiSWWWGIhllhiiSWWWIglllhiiSUWYoklllhiiSWWMWKJJZZYYomFWGKJJZZYYiGWWGKJJZZYiCWWWH8bUJ11"
      "IaFcgIoAAAAASUVORK5CYII=";

// The picture as the source of an image node: a data URL.
inline std::string two_colour_png_source() { return "data:image/png;base64," + std::string(two_colour_png_base64); }

} // namespace folvane::utils::testing

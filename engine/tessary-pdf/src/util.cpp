// util.cpp - transforms and curves in points, and the font phrase of messages.
#include "tessary/pdf_export/util.hpp"

#include "tessary/foundations/values/str.hpp"

#include <cmath>

namespace tessary::pdf_export {

// Gives a list holding exactly one error, so a caller can return it as its failure unchanged. The
// hints are attached in the order given; an empty list leaves the error without hints.
diag::Diagnostics export_error(std::string message, std::initializer_list<std::string_view> hints, syntax::Span span)
{
    diag::SourceDiagnostic error = diag::diagnostic_error(span, utils::SharedText(message));
    for (const auto hint : hints)
        diag::diagnostic_hint(error, utils::SharedText(std::string(hint)));
    return diag::diagnostics_of_one(std::move(error));
}

std::optional<platform::pdf::Transform> to_pdf_transform(const layout::Transform& t) noexcept
{
    // The order is that of a PDF matrix, so ky stands before kx: ky is how much x adds to y. With
    // the two swapped, a rotation would turn the other way.
    const platform::pdf::Transform out{static_cast<float>(t.sx.value), static_cast<float>(t.ky.value),
                                       static_cast<float>(t.kx.value), static_cast<float>(t.sy.value),
                                       to_points(t.tx),                 to_points(t.ty)};
    // The check comes after the narrowing: a scale that is finite in the layout but too large for
    // a float is infinite here and gives nullopt. handle_text then leaves the whole run out.
    if (!out.is_finite())
        return std::nullopt;
    return out;
}

// Appends to what the builder already holds and never clears it. The item's kind decides how many
// of its points are read: three for a cubic, one for a move or a line, none for a close.
void convert_curve(const layout::Curve& curve, platform::pdf::PathBuilder& builder)
{
    auto point = [](layout::Point p) { return platform::pdf::Point{to_points(p.x), to_points(p.y)}; };
    for (const layout::CurveItem& item : curve.items) {
        switch (item.kind) {
        case layout::CurveItem::Kind::Move:
            builder.move_to(point(item.points[0]));
            break;
        case layout::CurveItem::Kind::Line:
            builder.line_to(point(item.points[0]));
            break;
        case layout::CurveItem::Kind::Cubic:
            builder.cubic_to(point(item.points[0]), point(item.points[1]), point(item.points[2]));
            break;
        case layout::CurveItem::Kind::Close:
            builder.close();
            break;
        }
    }
}

// Null is allowed and gives the general phrase, for callers such as font_phrase that may not know
// the engine font.
std::string describe_font(const text::Font* font)
{
    if (font == nullptr)
        return "a font";
    return "font `" + foundations::repr_str(font->description().family) + "`";
}

} // namespace tessary::pdf_export

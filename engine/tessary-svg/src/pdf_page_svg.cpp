// pdf_page_svg.cpp - the page of a PDF image as an SVG document, drawn by the drawing module.
#include "tessary/svg/image_data_url.hpp"

#include "tessary/utils/internal_fault.hpp"

#include "platform/svg/render.hpp"

namespace tessary::svg {

std::string pdf_page_to_svg(const visualize::PdfPageImage& page)
{
    auto svg = platform::svg::pdf_page_to_svg(page.document().data().view(), page.page());
    if (!svg)
        throw utils::InternalFault("the page of a PDF image cannot be drawn as SVG: " + svg.error());
    return std::move(*svg);
}

} // namespace tessary::svg

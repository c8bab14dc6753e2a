// entries.cpp - the table the drawing module hands the program that loads it.
#include "drawing_module.hpp"

extern "C" __attribute__((visibility("default"))) const platform::svg::DrawingEntries* folvane_drawing_entries()
{
    static const platform::svg::DrawingEntries entries{
        .render_svg_to_pdf = &platform::svg::draw_svg_as_pdf,
        .pdf_page_to_svg = &platform::svg::draw_pdf_page_as_svg,
    };
    return &entries;
}

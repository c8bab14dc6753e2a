// book_template.cpp - a shipped book template read from its JSON text, and written back as JSON.
#include "folvane/records/book_template.hpp"

#include "folvane/records/json_codec.hpp"

namespace folvane::records {

std::expected<BookTemplate, std::string> read_book_template(std::string_view text)
{
    return parse_record<BookTemplate>(text);
}

Json book_template_to_json(const BookTemplate& book_template) { return to_json(book_template); }

Json template_node_to_json(const TemplateNode& node) { return to_json(node); }

} // namespace folvane::records

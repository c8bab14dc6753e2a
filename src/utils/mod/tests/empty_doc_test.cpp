#include "folvane/utils/empty_doc.hpp"

#include <gtest/gtest.h>

using folvane::utils::is_empty_doc_json;

TEST(EmptyDoc, Cases)
{
    struct {
        const char* text;
        bool empty;
    } cases[] = {
        {R"({"type":"doc"})", true},
        {R"({"type":"doc","content":[]})", true},
        {R"({"type":"doc","content":"x"})", true}, // content not an array
        {R"({"type":"doc","content":[{"type":"paragraph"}]})", true},
        {R"({"type":"doc","content":[{"type":"paragraph","content":[]}]})", true},
        {R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]})", false},
        {R"({"type":"doc","content":[{"type":"heading"}]})", false},
        {R"({"type":"doc","content":[{"type":"paragraph"},{"type":"paragraph"}]})", false},
        {R"({"type":"doc","content":[7]})", false},
        {R"({"type":"Doc"})", false},
        {R"([{"type":"doc"}])", false},
        {"not json", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_empty_doc_json(c.text), c.empty) << c.text;
}

// structure.cpp - the structure tree at finish: elements, parent tree, role map, IDs.
//
// Design notes:
//  1. Only elements reached from the roots are written, each once: the walk from the
//     roots is iterative and skips an element it has reached before, so a child listed
//     twice (or a cycle in the caller's indices) can neither loop nor write an element
//     with two parents.
//  2. Parent-tree keys: first one per page that has marked content (the page's
//     /StructParents, an array indexed by the section's MCID), then one per tagged
//     annotation (its /StructParent, the owning element itself). Keys follow the page
//     order, and annotations the order of their pages and links.
//  3. Names the standard structure types of the written version do not have go through
//     the role map: headings past level 6 map to H6, and Title before PDF 2.0 to P.
#include "structure_writer.hpp"

#include "pdf_syntax.hpp"

#include "platform/runtime/data_parallel_pool.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string_view>

namespace platform::pdf {

using namespace std::string_view_literals;

// Turns the caller's element tree into the objects of a tagged PDF, in two phases with the writing
// of the pages between them. plan_structure walks the tree first and settles references, parents,
// owners of content and parent-tree keys. The pages then fill annotation_refs in that plan, and
// write_structure reads the finished plan to write the elements, the parent tree and the root. The
// elements' /K arrays and the parent tree both take their owners from the plan, so that the links
// down and up agree. Dictionaries are built in parallel, so building one must only read the
// document and the plan.
std::string struct_type_name(StructType type, std::uint16_t heading_level, bool pdf20)
{
    switch (type) {
    case StructType::Part: return "Part";
    case StructType::Art: return "Art";
    case StructType::Sect: return "Sect";
    case StructType::Div: return "Div";
    case StructType::BlockQuote: return "BlockQuote";
    case StructType::Caption: return "Caption";
    case StructType::Toc: return "TOC";
    case StructType::Toci: return "TOCI";
    case StructType::Index: return "Index";
    case StructType::P: return "P";
    // Level 0 is written as H1. There is no upper limit here: level 7 gives "H7", which
    // write_structure must then put in the role map.
    case StructType::H: return fmt::format("H{}", std::max<std::uint16_t>(heading_level, 1));
    case StructType::L: return "L";
    case StructType::LI: return "LI";
    case StructType::Lbl: return "Lbl";
    case StructType::LBody: return "LBody";
    case StructType::Table: return "Table";
    case StructType::TR: return "TR";
    case StructType::TH: return "TH";
    case StructType::TD: return "TD";
    case StructType::THead: return "THead";
    case StructType::TBody: return "TBody";
    case StructType::TFoot: return "TFoot";
    case StructType::Span: return "Span";
    case StructType::Quote: return "Quote";
    case StructType::Note: return "Note";
    case StructType::Reference: return "Reference";
    case StructType::BibEntry: return "BibEntry";
    case StructType::Code: return "Code";
    case StructType::Link: return "Link";
    case StructType::Annot: return "Annot";
    case StructType::Figure: return "Figure";
    case StructType::Formula: return "Formula";
    case StructType::NonStruct: return "NonStruct";
    case StructType::Title: return "Title";
    // Strong and Em turn into Span here before PDF 2.0, so unlike Title they need no role map
    // entry.
    case StructType::Strong: return pdf20 ? "Strong" : "Span";
    case StructType::Em: return pdf20 ? "Em" : "Span";
    }
    // Reached only by a value that is none of the enumerators.
    return "Span";
}

namespace detail {

namespace {

using AnnotKey = std::pair<std::uint32_t, std::uint32_t>;

// Scales each channel from 0..255 to 0..1, so 51 is written as 0.2 and 255 as 1. The result is an
// array of its own, which lets /BorderColor nest four of them.
void structure_write_color(std::string& out, RgbColor color)
{
    out += '[';
    write_number(out, color.r / 255.0);
    out += ' ';
    write_number(out, color.g / 255.0);
    out += ' ';
    write_number(out, color.b / 255.0);
    out += ']';
}

// The attribute dictionaries of an element, "" when it has none.
std::string structure_attributes(const DocumentState& doc, const StructAttributes& a)
{
    // These tables are indexed by the enumerators' integer values, so their order has to follow
    // the enum declarations: an enumerator inserted or moved there needs the same change here.
    static constexpr const char* placements[] = {"Block", "Inline", "Before", "Start", "End"};
    static constexpr const char* numberings[] = {"None",       "Disc",       "Circle",     "Square",    "Decimal",
                                                 "LowerRoman", "UpperRoman", "LowerAlpha", "UpperAlpha"};
    static constexpr const char* scopes[] = {"Row", "Column", "Both"};
    static constexpr const char* decorations[] = {"Underline", "Overline", "LineThrough"};
    std::string layout;
    if (a.placement)
        layout += fmt::format(" /Placement /{}", placements[static_cast<int>(*a.placement)]);
    // The page has to exist, because its height is needed to turn the box over.
    if (a.bbox && a.bbox->page < doc.pages.size()) {
        const Rect& r = a.bbox->rect;
        const float height = doc.pages[a.bbox->page].settings.height;
        // One coordinate that is not finite drops the whole box, since write_number would throw on
        // it.
        if (std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1)) {
            layout += " /BBox ["sv;
            write_number(layout, r.x0);
            layout += ' ';
            // From the layout's y-down space to PDF's y-up one. The edges swap so that the lower
            // one still comes first: on a page 800 high, y0 = 100 and y1 = 250 become 550 here and
            // 700 below.
            write_number(layout, height - r.y1);
            layout += ' ';
            write_number(layout, r.x1);
            layout += ' ';
            write_number(layout, height - r.y0);
            layout += ']';
        }
    }
    // Auto wins over a number when both are set.
    if (a.line_height_auto) {
        layout += " /LineHeight /Auto"sv;
    } else if (a.line_height && std::isfinite(*a.line_height)) {
        layout += " /LineHeight "sv;
        write_number(layout, *a.line_height);
    }
    if (a.baseline_shift && std::isfinite(*a.baseline_shift)) {
        layout += " /BaselineShift "sv;
        write_number(layout, *a.baseline_shift);
    }
    if (a.background_color) {
        layout += " /BackgroundColor "sv;
        structure_write_color(layout, *a.background_color);
    }
    if (a.text_decoration)
        layout += fmt::format(" /TextDecorationType /{}", decorations[static_cast<int>(*a.text_decoration)]);
    if (a.text_decoration_color) {
        layout += " /TextDecorationColor "sv;
        structure_write_color(layout, *a.text_decoration_color);
    }
    if (a.text_decoration_thickness && std::isfinite(*a.text_decoration_thickness)) {
        layout += " /TextDecorationThickness "sv;
        write_number(layout, *a.text_decoration_thickness);
    }
    if (a.border_style) {
        static constexpr const char* borders[] = {"None", "Solid", "Dashed"};
        layout += " /BorderStyle ["sv;
        for (std::size_t i = 0; i < 4; ++i)
            layout += fmt::format("{}/{}", i == 0 ? "" : " ", borders[static_cast<int>((*a.border_style)[i])]);
        layout += ']';
    }
    if (a.border_thickness) {
        layout += " /BorderThickness ["sv;
        for (std::size_t i = 0; i < 4; ++i) {
            if (i > 0)
                layout += ' ';
            const float thickness = (*a.border_thickness)[i];
            // A thickness that is not finite becomes 0 instead of being left out: the array is
            // read by position, and a gap would shift the edges after it.
            write_number(layout, std::isfinite(thickness) ? thickness : 0.0F);
        }
        layout += ']';
    }
    if (a.border_color) {
        layout += " /BorderColor ["sv;
        for (std::size_t i = 0; i < 4; ++i) {
            if (i > 0)
                layout += ' ';
            structure_write_color(layout, (*a.border_color)[i]);
        }
        layout += ']';
    }
    std::string table;
    if (a.scope)
        table += fmt::format(" /Scope /{}", scopes[static_cast<int>(*a.scope)]);
    // 1 is the standard's default, so spans of 0 and 1 are both left unwritten.
    if (a.row_span > 1)
        table += fmt::format(" /RowSpan {}", a.row_span);
    if (a.col_span > 1)
        table += fmt::format(" /ColSpan {}", a.col_span);
    // The identifiers are spelt by write_literal_string, as the /ID entries and the ID tree are,
    // so that a header cell is found by the same bytes. A list that is set but empty still gives
    // an empty array.
    if (a.headers) {
        table += " /Headers ["sv;
        for (const std::string& id : *a.headers) {
            table += ' ';
            write_literal_string(table, id);
        }
        table += " ]"sv;
    }
    if (a.summary) {
        table += " /Summary "sv;
        write_text_string(table, *a.summary);
    }
    std::string list;
    if (a.list_numbering)
        list += fmt::format(" /ListNumbering /{}", numberings[static_cast<int>(*a.list_numbering)]);
    // A dictionary belongs to one owner, named by /O, so the attributes are gathered by owner.
    // Each group's text starts with a space, which lets it follow the /O entry directly.
    std::vector<std::string> dicts;
    if (!layout.empty())
        dicts.push_back("<< /O /Layout" + layout + " >>");
    if (!table.empty())
        dicts.push_back("<< /O /Table" + table + " >>");
    if (!list.empty())
        dicts.push_back("<< /O /List" + list + " >>");
    if (dicts.empty())
        return {};
    // A single dictionary stands as the value itself; two or three go into an array.
    if (dicts.size() == 1)
        return dicts[0];
    std::string out = "[";
    for (const std::string& d : dicts)
        out += (out.size() > 1 ? " " : "") + d;
    return out + "]";
}

} // namespace

// Only ever grows the table: owners already recorded stay, and new places start as `none`.
void ContentOwners::prepare_page(std::uint32_t page, std::uint32_t sections)
{
    if (m_owners.size() <= page)
        m_owners.resize(std::size_t{page} + 1);
    if (m_owners[page].size() < sections)
        m_owners[page].resize(sections, none);
}

// Grows the table when the section lies past the room prepared, so calling prepare_page first
// saves work but is not required. The caller checks that the page exists.
void ContentOwners::add(std::uint32_t page, std::uint32_t mcid, std::uint32_t owner)
{
    if (m_owners.size() <= page)
        m_owners.resize(std::size_t{page} + 1);
    std::vector<std::uint32_t>& owners = m_owners[page];
    if (owners.size() <= mcid)
        owners.resize(std::size_t{mcid} + 1, none);
    if (owners[mcid] == none)
        owners[mcid] = owner;
}

// Gives nothing for an unknown page, an MCID past the page's list, or a section nobody claimed. It
// changes nothing, so the parallel writers of element dictionaries can call it at the same time.
std::optional<std::uint32_t> ContentOwners::find(std::uint32_t page, std::uint32_t mcid) const
{
    if (page >= m_owners.size() || mcid >= m_owners[page].size() || m_owners[page][mcid] == none)
        return std::nullopt;
    return m_owners[page][mcid];
}

// Runs before the pages are written, as they need the keys it hands out. It changes the document
// only by reserving an object number for the elements it reaches.
std::optional<StructurePlan> plan_structure(DocumentState& doc)
{
    if (!doc.structure || doc.structure->roots.empty())
        return std::nullopt;
    const StructTree& tree = *doc.structure;
    StructurePlan plan;
    plan.refs.assign(tree.elements.size(), 0);
    plan.parents.assign(tree.elements.size(), std::nullopt);
    std::vector<std::uint32_t> work;
    // The work list is a stack, so roots are pushed last to first and come off in the caller's
    // order. Indices past the end are ignored.
    for (auto it = tree.roots.rbegin(); it != tree.roots.rend(); ++it)
        if (*it < tree.elements.size())
            work.push_back(*it);
    // Marked when an element is pushed, not when it is popped. If 0 lists 1 and 2, and 1 also
    // lists 2, then 0 has claimed 2 before 1 is looked at, and stays its parent.
    std::vector<bool> reached(tree.elements.size(), false);
    // Roots first: an element named as a root is never taken as another's child.
    for (const std::uint32_t root : tree.roots)
        if (root < tree.elements.size())
            reached[root] = true;
    // From the last page down, so that the first call sizes the outer table for all pages at once.
    for (std::size_t page = doc.pages.size(); page-- > 0;)
        plan.content_owner.prepare_page(static_cast<std::uint32_t>(page), doc.pages[page].mcid_count);
    std::vector<std::uint32_t> order;
    while (!work.empty()) {
        const std::uint32_t index = work.back();
        work.pop_back();
        order.push_back(index);
        const auto& children = tree.elements[index].children;
        // Pushed in reverse for the same reason as the roots, which makes `order` a depth-first
        // walk in reading order. With 0 owning 1 and 2, and 1 owning 3, it is 0, 1, 3, 2.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (const auto* child = std::get_if<std::uint32_t>(&*it)) {
                if (*child >= tree.elements.size() || reached[*child])
                    continue;
                reached[*child] = true;
                plan.parents[*child] = index;
                work.push_back(*child);
            } else if (const auto* annot = std::get_if<AnnotationRef>(&*it)) {
                // The first element in walk order to name an annotation owns it. Whether that
                // annotation really gets written is not known yet; write_structure looks it up in
                // annotation_refs.
                plan.annotation_owner.try_emplace({annot->page, annot->index}, index);
            } else {
                const auto& content = std::get<ContentRef>(*it);
                // Without this test a page number the document lacks would make the owner table
                // grow to reach it.
                if (content.page < doc.pages.size())
                    plan.content_owner.add(content.page, content.mcid, index);
            }
        }
    }
    // Elements the walk did not reach keep reference 0, which the writing steps take as "not in
    // the file".
    for (const std::uint32_t index : order)
        plan.refs[index] = doc.alloc();
    plan.order = std::move(order);
    // With page counts of 4, 0 and 2 sections, the first page gets key 0, the second none, the
    // third key 1, and annotations start at 2.
    plan.page_keys.assign(doc.pages.size(), std::nullopt);
    for (std::size_t page = 0; page < doc.pages.size(); ++page)
        if (doc.pages[page].mcid_count > 0)
            plan.page_keys[page] = plan.next_key++;
    // The map is sorted by page and link, so the numbers rise along it. write_structure relies on
    // that to list the keys in ascending order, as a number tree requires.
    for (const auto& [key, owner] : plan.annotation_owner)
        plan.annotation_keys.emplace(key, plan.next_key++);
    return plan;
}

// Gives nothing for an annotation no reached element names. The key is good only with the parent
// tree written from the same plan.
std::optional<std::uint32_t> structure_parent_key(const StructurePlan& plan, std::uint32_t page,
                                                  std::uint32_t index)
{
    const auto found = plan.annotation_keys.find({page, index});
    if (found == plan.annotation_keys.end())
        return std::nullopt;
    return found->second;
}

namespace {

// The dictionary of element `index`, its parent's (or the root's) reference and its
// children in order: the elements it owns, each once, its marked-content sections and its
// annotations; `id`, its identifier, when it keeps one.
std::string element_dict(const DocumentState& doc, const StructurePlan& plan, std::uint32_t index,
                         std::uint32_t root_ref, bool pdf20, const std::string* id)
{
    const StructElement& e = doc.structure->elements[index];
    std::string body = "<< /Type /StructElem /S ";
    write_name(body, struct_type_name(e.type, e.heading_level, pdf20));
    body += " /P "sv;
    // An element without a parent in the plan is a root and points to the structure tree root
    // instead.
    write_ref(body, plan.parents[index] ? plan.refs[*plan.parents[index]] : root_ref);
    body += " /K ["sv;
    // Each child element once: marked, by element, while the dictionary is written, and
    // unmarked after however it ends. An element of a book's text can own thousands.
    thread_local std::vector<std::uint8_t> listed;
    // Between calls every entry is zero, whichever document the thread worked on last, so the
    // table only ever needs to grow.
    if (listed.size() < plan.refs.size())
        listed.resize(plan.refs.size(), 0);
    // Clears the marks of this element's children alone, which costs as much as the element is
    // large, not the whole tree. A mark left behind, say after write_number throws, would drop a
    // child from a later dictionary on this thread.
    struct Unmark {
        const StructElement& e;
        std::size_t size;
        ~Unmark()
        {
            for (const StructChild& child : e.children)
                if (const auto* element = std::get_if<std::uint32_t>(&child); element != nullptr && *element < size)
                    listed[*element] = 0;
        }
    } unmark{e, plan.refs.size()};
    for (const StructChild& child : e.children) {
        if (const auto* element = std::get_if<std::uint32_t>(&child)) {
            // The parent test leaves a child listed by several elements only under the one the
            // plan chose. A root has no parent, so it fails the test everywhere.
            if (*element < plan.refs.size() && plan.parents[*element] == index && listed[*element] == 0) {
                listed[*element] = 1;
                // Enough for the longest case: a space, the ten digits of 4294967295 and " 0 R"
                // make 15 bytes.
                char text[16];
                text[0] = ' ';
                char* at = write_number_digits(text + 1, plan.refs[*element]);
                std::memcpy(at, " 0 R", 4);
                body.append(text, at + 4);
            }
        } else if (const auto* content = std::get_if<ContentRef>(&child)) {
            if (content->page >= doc.pages.size())
                continue;
            // Also skips a section with no owner, as an empty optional never equals an index.
            if (plan.content_owner.find(content->page, content->mcid) != index)
                continue;
            // A page's content in an element is one of many: written at once.
            constexpr std::string_view open = " << /Type /MCR /Pg ", middle = " 0 R /MCID ", close = " >>";
            char text[open.size() + 10 + middle.size() + 10 + close.size()];
            std::memcpy(text, open.data(), open.size());
            char* at = write_number_digits(text + open.size(), doc.pages[content->page].ref);
            std::memcpy(at, middle.data(), middle.size());
            at = write_number_digits(at + middle.size(), content->mcid);
            std::memcpy(at, close.data(), close.size());
            body.append(text, at + close.size());
        } else {
            const auto& annot = std::get<AnnotationRef>(child);
            // Only annotations that were written have a reference here, so the pages must be done
            // before this runs.
            const auto ref = plan.annotation_refs.find({annot.page, annot.index});
            const auto owner = plan.annotation_owner.find({annot.page, annot.index});
            if (ref == plan.annotation_refs.end() || owner == plan.annotation_owner.end() || owner->second != index)
                continue;
            body += " << /Type /OBJR /Pg "sv;
            write_ref(body, doc.pages[annot.page].ref);
            body += " /Obj "sv;
            write_ref(body, ref->second);
            body += " >>"sv;
        }
    }
    body += " ]"sv;
    // An absent text writes nothing, while one that is set but empty still gets its entry.
    auto text_entry = [&body](const char* key, const std::optional<std::string>& value) {
        if (!value)
            return;
        fmt::format_to(std::back_inserter(body), " /{} ", key);
        write_text_string(body, *value);
    };
    text_entry("T", e.title);
    text_entry("Alt", e.alt);
    text_entry("ActualText", e.actual_text);
    text_entry("Lang", e.lang);
    if (id != nullptr) {
        body += " /ID "sv;
        write_literal_string(body, *id);
    }
    const std::string attributes = structure_attributes(doc, e.attributes);
    if (!attributes.empty())
        body += " /A " + attributes;
    body += " >>"sv;
    return body;
}

} // namespace

// Needs a document with a tree, the one the plan was made from, and annotation_refs already
// filled.
std::uint32_t write_structure(DocumentState& doc, const StructurePlan& plan)
{
    const StructTree& tree = *doc.structure;
    const bool pdf20 = effective_version(doc.settings) == Version::Pdf20;
    // Reserved first because root elements name it as their /P; its content is set last, once the
    // parent tree has a reference.
    const std::uint32_t root_ref = doc.alloc();
    std::map<std::string, std::uint32_t> ids;
    // Points at the keys inside `ids`. A map's nodes stay where they are as others are added, so
    // the pointers hold as long as nothing is erased.
    std::vector<const std::string*> id_of(tree.elements.size(), nullptr);
    bool high_headings = false, title_used = false;
    for (const std::uint32_t index : plan.order) {
        const StructElement& e = tree.elements[index];
        high_headings = high_headings || (e.type == StructType::H && e.heading_level > 6);
        title_used = title_used || e.type == StructType::Title;
        // Identifiers are unique: a second element with the same one keeps none.
        if (e.id)
            if (const auto [at, made] = ids.try_emplace(*e.id, plan.refs[index]); made)
                id_of[index] = &at->first;
    }
    // Every note has an identifier (ISO 14289-1 7.9): one of its own, else "note-N", the
    // first N that no other element's identifier is.
    std::size_t next_note = 1;
    for (const std::uint32_t index : plan.order) {
        // A note whose own identifier was already taken by an earlier element has none either, and
        // gets a made one too.
        if (tree.elements[index].type != StructType::Note || id_of[index] != nullptr)
            continue;
        // next_note is kept from note to note, as the numbers below it are all taken. If some
        // element is called "note-1", the first two unnamed notes become "note-2" and "note-3".
        for (;; ++next_note)
            if (const auto [at, made] = ids.try_emplace(fmt::format("note-{}", next_note), plan.refs[index]); made) {
                id_of[index] = &at->first;
                break;
            }
    }
    // The elements' dictionaries are written at the same time: each reads the plan alone.
    std::vector<std::string> dicts = runtime::shared_data_parallel_pool().map(
        std::span(plan.order),
        [&](std::uint32_t index) { return element_dict(doc, plan, index, root_ref, pdf20, id_of[index]); });
    // Relies on dicts[k] belonging to plan.order[k]. The objects are stored here, after the
    // parallel part, so that only this thread changes the document.
    for (std::size_t k = 0; k < plan.order.size(); ++k)
        doc.set(plan.refs[plan.order[k]], {std::move(dicts[k]), std::nullopt});

    std::string nums = "<< /Nums [";
    for (std::size_t page = 0; page < doc.pages.size(); ++page) {
        if (!plan.page_keys[page])
            continue;
        nums += ' ';
        write_int(nums, *plan.page_keys[page]);
        nums += " ["sv;
        // The array is indexed by MCID, so a section without an owner holds its place with null.
        // With three sections and the middle one unowned, it reads like "[ 12 0 R null 15 0 R ]".
        for (std::uint32_t mcid = 0; mcid < doc.pages[page].mcid_count; ++mcid) {
            const auto owner = plan.content_owner.find(static_cast<std::uint32_t>(page), mcid);
            nums += ' ';
            if (!owner)
                nums += "null"sv;
            else
                write_ref(nums, plan.refs[*owner]);
        }
        nums += " ]"sv;
    }
    for (const auto& [key, number] : plan.annotation_keys) {
        // An annotation that was planned but never written leaves its number unused, and the
        // remaining keys still rise.
        if (!plan.annotation_refs.contains(key))
            continue;
        fmt::format_to(std::back_inserter(nums), " {} ", number);
        write_ref(nums, plan.refs[plan.annotation_owner.at(key)]);
    }
    nums += " ] >>"sv;
    const std::uint32_t parent_tree = doc.add({std::move(nums), std::nullopt});

    std::string root = "<< /Type /StructTreeRoot /K [";
    // Passes over indices that are out of range or were given no reference.
    for (const std::uint32_t index : tree.roots)
        if (index < plan.refs.size() && plan.refs[index] != 0 && !plan.parents[index]) {
            root += ' ';
            write_ref(root, plan.refs[index]);
        }
    root += " ] /ParentTree "sv;
    write_ref(root, parent_tree);
    // Above every key handed out, including those of annotations skipped above.
    root += fmt::format(" /ParentTreeNextKey {}", plan.next_key);
    std::string role_map;
    if (high_headings)
        for (const std::uint32_t index : plan.order) {
            const StructElement& e = tree.elements[index];
            if (e.type != StructType::H || e.heading_level <= 6)
                continue;
            const std::string name = struct_type_name(e.type, e.heading_level, pdf20);
            // The space after the name keeps "H7" from being found inside "H70". Headings of
            // levels 7, 9 and 7 give " /H7 /H6 /H9 /H6".
            if (role_map.find(name + " ") != std::string::npos)
                continue;
            role_map += ' ';
            write_name(role_map, name);
            role_map += " /H6"sv;
        }
    if (title_used && !pdf20)
        role_map += " /Title /P"sv;
    // Written even with nothing to map, as an empty dictionary.
    root += " /RoleMap <<" + role_map + " >>";
    if (!ids.empty()) {
        // Name trees are sorted by the names' bytes, which the map's order is.
        root += " /IDTree << /Names ["sv;
        for (const auto& [id, ref] : ids) {
            root += ' ';
            write_literal_string(root, id);
            root += ' ';
            write_ref(root, ref);
        }
        root += " ] >>"sv;
    }
    root += " >>"sv;
    doc.set(root_ref, {std::move(root), std::nullopt});
    return root_ref;
}

} // namespace detail

} // namespace platform::pdf

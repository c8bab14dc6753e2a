// pdf_session.hpp - PdfSession: the markup of a document in, the bytes of its PDF out, for a
// program that typesets one document after another.
//
// Each call builds an engine for one main markup ("main.tsr"), the markup files it includes
// (by their paths from the project root), the files it reads as bytes (images) and the
// fonts it is given or, given none, the system's; compiles it (compile.hpp) and exports the
// pages as PDF bytes. Calls follow one another in one program, most of them of the
// document typeset the time before, so the session keeps what the last call that made a
// PDF leaves to the next:
//   - its main source and the sources of its included files: the next main source is
//     numbered after the last, and an included file after the one of the same path, or is
//     that one where its text is the same, so that what was evaluated and laid out of the
//     unchanged parts is found again in the caches even when an edit added or removed a
//     paragraph;
//   - the index the compile ended with, which the next compile starts from: after an edit
//     that moved no page it settles in one layout attempt instead of two;
//   - the faces listed from a set of font files, while the caller's stamp of those files
//     stays the same: their book entries, and slots that read a face's file when a call
//     first uses it and keep the face for the calls after.
// All of that is sound for another document's text too: it then saves nothing, and the
// bytes are those a fresh session would make. What the last few calls used stays in the
// engine's caches; what none of them used is dropped after each call. A call that says no
// call follows it (calls_follow) keeps no page's drawing for the next.
//
// Thread safety: calls may run at once; each starts from what the last one to finish left.
#pragma once

#include "tessary/as_lib/embedded_engine.hpp"
#include "tessary/kit/font_search.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::compile {

// A markup file the main markup includes, at `path` from the project root.
struct IncludedMarkup {
    std::string path;
    std::string markup;
};

// A file the markup reads as bytes (an image), at its path from the project root.
using BinaryFile = as_lib::StaticFile;

struct PdfRequest {
    std::string markup;                  // the main source's text
    std::vector<IncludedMarkup> included;
    std::span<const BinaryFile> files;  // read while the call lasts
    // The faces to set the text in, asked for once the sources are made; none: the
    // system's fonts. No function: the system's fonts.
    std::function<kit::FontSearch()> fonts;
    // Whether another call may follow this one in the program. Without (a program that
    // ends after it), the pages' drawings are not kept for one, which lowers the memory
    // the call peaks at; the bytes are the same.
    bool calls_follow = true;
};

struct PdfFailure {
    enum class Stage : std::uint8_t {
        Compile,  // a source, a file or the compile failed; `text` is embed_error_text's
        Render,   // the pages could not be written; `text` is the messages joined by "; "
        Font,     // a face's file could not be read when it was first used, or no longer
                  // holds the face it was listed with; `text` names the file
    };
    Stage stage = Stage::Compile;
    std::string text;
};

struct PdfResult {
    std::expected<std::vector<std::uint8_t>, PdfFailure> pdf;
    // The compile's warnings, then its errors, each list in the order of their places in
    // the files, as the command line prints them (diagnostic_text); the errors of `pdf`'s
    // text stand in the same order.
    std::vector<std::string> diagnostics;
};

// Font files listed for PdfSession::fonts: the book entry and the slot of each face, and
// whether every file the stamp names was listed (only then are the faces kept under it).
struct FontFilesRead {
    kit::FontSearch faces;
    bool complete = false;
};

class PdfSession {
public:
    PdfSession();
    ~PdfSession();
    PdfSession(const PdfSession&) = delete;
    PdfSession& operator=(const PdfSession&) = delete;

    // The PDF of the request's markup.
    [[nodiscard]] PdfResult typeset(PdfRequest request);

    // The faces of the font files `read` lists. When `stamp` is not empty and is the stamp
    // of the faces kept, they serve and nothing is read; the faces of a complete listing
    // of at least one face are kept under a stamp that is not empty, until a call finds
    // one of their files unreadable or changed.
    [[nodiscard]] kit::FontSearch fonts(const std::string& stamp, const std::function<FontFilesRead()>& read);

private:
    struct Kept;
    std::mutex m_mutex;
    std::unique_ptr<Kept> m_kept;  // never null; guarded by m_mutex
};

} // namespace tessary::compile

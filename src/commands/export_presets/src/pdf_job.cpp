// pdf_job.cpp - a book's PDF typeset as one job on the blocking pool, with a job that
// threw or never ran reported as a failure, never as done.

#include "folvane/commands/pdf_job.hpp"

#include "platform/runtime/runtime.hpp"

#include <exception>
#include <future>
#include <memory>

namespace folvane::commands::export_presets {

std::expected<void, std::string> run_pdf_job(platform::runtime::Runtime& runtime, PdfRender render)
{
    using Outcome = std::expected<void, std::string>;
    std::promise<Outcome> promise;
    std::future<Outcome> outcome = promise.get_future();
    // A job dropped unrun destroys its promise, which the wait below sees as a broken one.
    runtime.spawn_blocking([promise = std::move(promise), render = std::move(render)]() mutable {
        try {
            promise.set_value(render());
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    });
    try {
        auto rendered = outcome.get();
        if (!rendered)
            return std::unexpected("PDF export failed: " + rendered.error());
        return {};
    } catch (const std::future_error&) {
        return std::unexpected(std::string("PDF task panicked: the job was cancelled before it ran"));
    } catch (const std::exception& error) {
        return std::unexpected(std::string("PDF task panicked: ") + error.what());
    } catch (...) {
        return std::unexpected(std::string("PDF task panicked: the job failed with an unknown exception"));
    }
}

} // namespace folvane::commands::export_presets

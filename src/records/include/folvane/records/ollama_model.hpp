// ollama_model.hpp - one model that a local Ollama server offers.
//
// Built from the server's model list, where nothing is trusted: an entry without a
// usable name or size still becomes a model, with the empty name or size 0.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace folvane::records {

struct OllamaModel {
    std::string name;       // as the server names it; empty when it gave none
    std::uint64_t size = 0; // bytes, as the server reports; 0 when not given

    friend bool operator==(const OllamaModel&, const OllamaModel&) = default;
};

template <>
struct RecordFields<OllamaModel> {
    static constexpr std::string_view name = "OllamaModel";
    static constexpr auto fields = std::make_tuple(field("name", &OllamaModel::name), field("size", &OllamaModel::size));
};

// One model per element of the reply's `models` array, in order; never fails.
[[nodiscard]] std::vector<OllamaModel> read_ollama_models(const nlohmann::ordered_json& elements);
[[nodiscard]] nlohmann::ordered_json ollama_models_to_json(std::span<const OllamaModel> models);

} // namespace folvane::records

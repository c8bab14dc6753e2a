// ollama_model.cpp - the models a local model server lists, read leniently, and written as JSON.
// An entry that is not an object, or whose name or size does not read, still gives a
// model, with the empty name or size 0.
#include "folvane/records/ollama_model.hpp"

#include "folvane/records/json_codec.hpp"

namespace folvane::records {

namespace {

OllamaModel read_one(const Json& entry)
{
    OllamaModel model;
    if (!entry.is_object())
        return model;
    if (auto name = entry.find("name"); name != entry.end() && name->is_string())
        model.name = name->get<std::string>();
    if (auto size = entry.find("size"); size != entry.end()) {
        // Only a whole number in the unsigned range counts; 3.5 and -1 fall back to 0.
        if (size->is_number_unsigned())
            model.size = size->get<std::uint64_t>();
        else if (size->is_number_integer() && size->get<std::int64_t>() >= 0)
            model.size = static_cast<std::uint64_t>(size->get<std::int64_t>());
    }
    return model;
}

} // namespace

std::vector<OllamaModel> read_ollama_models(const Json& elements)
{
    std::vector<OllamaModel> models;
    if (!elements.is_array())
        return models;
    models.reserve(elements.size());
    for (const auto& entry : elements)
        models.push_back(read_one(entry));
    return models;
}

Json ollama_models_to_json(std::span<const OllamaModel> models)
{
    Json array = Json::array();
    for (const auto& model : models)
        array.push_back(to_json(model));
    return array;
}

} // namespace folvane::records

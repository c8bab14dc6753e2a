// mutation_driver.cpp - a small stand-in for libFuzzer where it is not available: reads
// the seed files of the folders given, then feeds the entry point with mutated copies
// (bytes flipped, inserted, removed, spans copied from another seed, cut short, and
// attribute values or whole elements exchanged with another seed's, so that most
// inputs still parse and reach the evaluator) until
// the time given with -max_total_time=SECONDS (60 by default) is over. A fault stops the
// run through the sanitizers; the input that caused it is written to crash-input first.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    long seconds = 60;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.starts_with("-max_total_time=")) {
            seconds = std::atol(arg.c_str() + 16);
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            seeds.push_back(ss.str());
        }
    }
    if (seeds.empty())
        seeds.push_back("<style class=\"in-text\"><citation><layout><text variable=\"title\"/></layout></citation></style>");
    std::mt19937_64 rng(std::random_device{}());
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::size_t runs = 0;
    for (const auto& s : seeds)
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    while (std::chrono::steady_clock::now() < until) {
        std::string input = seeds[pick(seeds.size())];
        int edits = 1 + static_cast<int>(pick(4));
        for (int e = 0; e < edits && !input.empty(); ++e) {
            std::size_t at = pick(input.size());
            const std::string& other = seeds[pick(seeds.size())];
            switch (pick(9)) {
            case 5:
            case 6: { // an attribute value from another seed
                std::size_t here = input.find("=\"", at);
                std::size_t there = other.find("=\"", pick(other.size()));
                if (here == std::string::npos || there == std::string::npos)
                    break;
                std::size_t here_end = input.find('"', here + 2);
                std::size_t there_end = other.find('"', there + 2);
                if (here_end == std::string::npos || there_end == std::string::npos)
                    break;
                input.replace(here + 2, here_end - here - 2, other.substr(there + 2, there_end - there - 2));
                break;
            }
            case 7:
            case 8: { // a self-closing element from another seed, put before an element here
                std::size_t here = input.find('<', at);
                std::size_t there = other.find('<', pick(other.size()));
                if (here == std::string::npos || there == std::string::npos || input.compare(here, 2, "</") == 0)
                    break;
                std::size_t there_end = other.find("/>", there);
                if (there_end == std::string::npos || other.find('>', there) < there_end)
                    break;
                input.insert(here, other.substr(there, there_end + 2 - there));
                break;
            }
            case 0: input[at] = static_cast<char>(rng()); break;
            case 1: input.insert(at, 1, "<>\"/=&;x "[pick(9)]); break;
            case 2: input.erase(at, 1 + pick(16)); break;
            case 3: {
                std::size_t from = pick(other.size());
                input.insert(at, other.substr(from, 1 + pick(200)));
                break;
            }
            default: input.resize(at); break;
            }
        }
        std::ofstream("crash-input", std::ios::binary) << input;
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        ++runs;
    }
    std::filesystem::remove("crash-input");
    std::cout << runs << " inputs run without a finding\n";
    return 0;
}

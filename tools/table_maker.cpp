// table_maker: writes the tables' templates from their descriptions.
//
//   table_maker --output DIR DESCRIPTION.json [DESCRIPTION.json ...]
//
// DIR is data/templates/tables. Each description tools/tables/<Table>.json gives one template DIR/<name>.json for
// each entry of its "templates" (the whole table); see tools/table_make.h for the format. Every
// description is read before anything is written, and DIR is then replaced as a whole, so a bad description leaves
// the templates as they were and no template of a removed table stays behind.

#include "tools/table_make.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Usage(const std::string& problem) {
    std::fprintf(stderr, "table_maker: %s\nusage: table_maker --output DIR DESCRIPTION.json [DESCRIPTION.json ...]\n",
                 problem.c_str());
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path output;
    std::vector<fs::path> descriptions;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--output") {
            if (i + 1 >= argc) Usage("--output needs a value");
            output = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            Usage("unknown flag " + std::string(arg));
        } else {
            descriptions.emplace_back(arg);
        }
    }
    if (output.empty()) Usage("--output is required");
    if (descriptions.empty()) Usage("no description given");

    try {
        std::vector<tools::TableFile> files;
        std::set<std::string> written;
        for (const fs::path& description : descriptions)
            for (tools::TableFile& file : tools::MakeTableFromFile(description)) {
                if (!written.insert(file.path).second)
                    throw std::runtime_error(description.string() + ": another description also writes " + file.path);
                files.push_back(std::move(file));
            }
        fs::remove_all(output);
        for (const tools::TableFile& file : files) {
            const fs::path target = output / file.path;
            fs::create_directories(target.parent_path());
            std::ofstream out(target, std::ios::binary);
            out << file.text;
            if (!out.flush()) throw std::runtime_error(target.string() + ": cannot write the file");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "table_maker: %s\n", e.what());
        return 1;
    }
    return 0;
}

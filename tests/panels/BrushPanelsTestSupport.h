#pragma once
// Shared set-up of the brush panels' tests: the shell's brush-settings list
// and favourites file stood in for by a small table, a brush delegate that
// records what the bars ask of the canvas view, and file helpers.

#include "PanelsTestSupport.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BrushDelegate.h"
#include "ShellServices.h"
#include "ScratchHome.h"

namespace velmora::test {

// The shell's brush-settings records and the favourites file in the
// scratch Documents folder, installed as the shell would install them.
class BrushSettingsStandIn {
public:
    BrushSettingsStandIn() {
        s_current = this;
        file = scratchDir() + "/Documents/favouritebrushconfig.txt";
        std::remove(file.c_str());
        ShellServices::Table table;
        table.readBrushParam = [](const char* name, float* v3, float* v0, float* v5, float* v4) {
            auto it = s_current->records.find(name);
            if (it == s_current->records.end()) return false;
            *v3 = it->second[0];
            *v0 = it->second[1];
            *v5 = it->second[2];
            *v4 = it->second[3];
            return true;
        };
        table.modifyBrushParam = [](const char* name, int index, float value) {
            auto it = s_current->records.find(name);
            const int slot = index == 3 ? 0 : index == 0 ? 1 : index == 5 ? 2 : index == 4 ? 3 : -1;
            if (it != s_current->records.end() && slot >= 0) it->second[size_t(slot)] = value;
        };
        table.configFavouriteBrushFile = [] { return s_current->file; };
        ShellServices::install(table);
    }
    ~BrushSettingsStandIn() {
        ShellServices::install(ShellServices::Table());
        s_current = nullptr;
    }

    // Values in record order: radius (3), opacity (0), pressure (5),
    // hardness (4).
    std::map<std::string, std::vector<float>> records;
    std::string file;

private:
    static inline BrushSettingsStandIn* s_current = nullptr;
};

// What the bars ask of the canvas view, as readable lines.
class RecordingBrushDelegate : public BrushDelegate {
public:
    void setBrush(const char* name) override { calls.push_back(std::string("brush ") + name); }
    void setBrushProperty(int index, float value) override {
        std::ostringstream line;
        line << "property " << index << " " << value;
        calls.push_back(line.str());
    }
    std::vector<std::string> calls;
};

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The default favourites of the resources.
inline std::vector<std::string> defaultFavourites() {
    return lines(readFile(std::string(VELMORA_BUILD_RESOURCES) + "/favouritebrushconfig.txt"));
}

}  // namespace velmora::test

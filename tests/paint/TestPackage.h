#pragma once
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

// Path of the brush package the build made.
std::string builtBrushPackage();

// Writes a zip archive whose entries are deflated and encrypted with the
// zip format's traditional cipher under `password`, like `zip -P` does.
bool writeEncryptedZip(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& entries,
                       const std::string& password);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace velmora::test

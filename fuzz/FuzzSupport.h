#pragma once
// Shared by the fuzzing harnesses: a private scratch folder for inputs that
// the code under test reads from files, and a way to report a broken
// property so that libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora::fuzz {

// A folder only this process may enter (mode 0700), made under TMPDIR on
// first use and removed when the process exits.
const std::string& PrivateFolder();

// The bytes as the file `name` in the private folder; its path.
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);

// A property the harness checks does not hold: says which and aborts.
[[noreturn]] void Fail(const char* what);

}  // namespace velmora::fuzz

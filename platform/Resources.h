// Named raw-data resources embedded at build time (rule files, the built-in
// skin, glyphs). See cmake/Embed.cmake.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace lexmend {

// Registers one resource; the generated sources create one per file.
class TResourceRegistrar {
public:
    TResourceRegistrar(const char* name, const unsigned char* data, std::size_t size);
};

// The data of resource `name` (exact name), or nothing.
std::optional<std::string_view> FindResource(std::string_view name);

} // namespace lexmend

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quelvara {

// The whole file, or its first `limit` bytes; nothing when it cannot be opened or read
// (a sysfs attribute the driver does not provide fails with ENODATA and the like).
std::optional<std::string> readTextFile(const std::filesystem::path& path, std::size_t limit = 1 << 20);

// Without surrounding spaces, tabs and line ends.
std::string_view trimmed(std::string_view text);

// The whole text as a decimal number, nothing for anything else (sign, fraction, overflow).
std::optional<std::uint64_t> parseUnsigned(std::string_view text);
std::optional<std::int64_t> parseSigned(std::string_view text);

// A single name that is safe to join below a directory: not empty, no '/', not "." or "..".
bool isPlainFileName(std::string_view name);

}  // namespace quelvara

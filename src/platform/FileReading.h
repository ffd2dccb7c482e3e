#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quelvara {

// A whole file (at most `limit` bytes, EINTR retried); none on failure, with the errno in `error`.
std::optional<std::string> readFileBytes(const std::filesystem::path& path, int& error, std::size_t limit = 1 << 20);
// The same relative to an open directory; symbolic links are not followed.
std::optional<std::string> readFileBytesAt(int directoryFd, const char* name, int& error, std::size_t limit = 1 << 20);

}  // namespace quelvara

/*
 * Reads whole files, trims their text, parses whole numbers and checks file names; failure shows
 * as an empty optional or false, without the reason.
 */
#include "platform/TextFile.h"

#include "platform/FileReading.h"
#include "services/NumberText.h"

namespace quelvara {

std::optional<std::string> readTextFile(const std::filesystem::path& path, std::size_t limit) {
    int error = 0;  // callers only need to know that the read failed
    return readFileBytes(path, error, limit);
}

// The result points into `text`, so it lasts only as long as the caller's buffer.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::optional<std::uint64_t> parseUnsigned(std::string_view text) { return parseNumber<std::uint64_t>(text); }
std::optional<std::int64_t> parseSigned(std::string_view text) { return parseNumber<std::int64_t>(text); }

bool isPlainFileName(std::string_view name) {
    // A NUL is refused too, since a system call would end the name there.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace quelvara

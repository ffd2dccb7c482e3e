/*
 * Collects the busy percentage of the graphics cards by listing the drm class directory, keeping
 * the card names, sorting them and reading one attribute for each. Every call lists the directory
 * again, so cards may come and go between calls. A directory that cannot be listed gives an empty
 * result.
 */
#include "platform/DrmGPUBusyReader.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/TextFile.h"

namespace quelvara {

namespace {
// "card0", not the connectors ("card0-DP-1") or render nodes.
bool isCardName(std::string_view name) {
    constexpr std::string_view prefix = "card";
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
    return std::all_of(name.begin() + prefix.size(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

DrmGPUBusyReader::DrmGPUBusyReader(std::filesystem::path sysRoot) : sysRoot_(std::move(sysRoot)) {}

std::vector<double> DrmGPUBusyReader::readUtilizationPercents() {
    std::vector<std::string> cards;
    std::error_code error;
    for (std::filesystem::directory_iterator it(sysRoot_ / "class" / "drm", error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (isCardName(name)) cards.push_back(std::move(name));
    }
    // Shorter names go first, which puts the numbers in order without parsing them: card2 comes
    // before card10, where plain text order would reverse them.
    std::sort(cards.begin(), cards.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::vector<double> percents;
    for (const std::string& card : cards) {
        const std::optional<std::string> text =
            readTextFile(sysRoot_ / "class" / "drm" / card / "device" / "gpu_busy_percent", 64);
        // A skipped card leaves no gap, so a position in the result is not a card number: if card0
        // lacks the file and card1 reads 37, the result is just 37.
        if (!text) continue;
        const std::optional<std::int64_t> percent = parseSigned(trimmed(*text));
        if (percent) percents.push_back(static_cast<double>(*percent));
    }
    return percents;
}

}  // namespace quelvara

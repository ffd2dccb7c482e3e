#include "services/Localization.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>

#include "services/NumberText.h"
#include "services/StringsTable.h"
#include "services/PreferencesStore.h"

namespace quelvara {

namespace {

// Parallel to kLanguageRaw: appLanguageFromRaw pairs the two by index and rawValue uses the enum's
// value as the index, so both arrays must keep the order of AppLanguage.
constexpr std::array<AppLanguage, 3> kLanguages{AppLanguage::system, AppLanguage::simplifiedChinese,
                                                AppLanguage::english};
constexpr std::array<std::string_view, 3> kLanguageRaw{"system", "zh-Hans", "en"};
constexpr std::string_view kChinese = "zh-Hans";
constexpr std::string_view kEnglish = "en";

std::string lowercaseAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Which of our two localisations serves one preferred language, if any.
// "en" in any region ("en", "en-US", "en_GB.UTF-8") is English. Chinese is ours
// only in the simplified script: an explicit "Hans" script ("zh-Hans",
// "zh-Hans-CN") or no script with a region that writes simplified characters
// or no region at all ("zh", "zh-CN", "zh_SG"); "zh-Hant" and "zh-TW" / "zh-HK" /
// "zh-MO" are traditional and match neither, so the next preference decides.
std::optional<std::string_view> matchingLocalization(std::string_view preferred) {
    // Cuts an encoding or modifier suffix, so "en_GB.UTF-8" becomes "en_gb" and, after the next
    // loop, "en-gb". Without a suffix find_first_of returns npos and the whole text is kept.
    std::string text = lowercaseAscii(preferred.substr(0, preferred.find_first_of(".@")));
    for (char& c : text) {
        if (c == '_') c = '-';
    }
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, '-');) {
        parts.push_back(part);
    }
    if (parts.empty()) {
        return std::nullopt;
    }
    if (parts[0] == "en") {
        return kEnglish;
    }
    if (parts[0] != "zh") {
        return std::nullopt;
    }
    // The script is looked for in all parts before the region is considered, so "zh-Hans-HK" is
    // accepted although "zh-HK" is not. Merging the two loops would let whichever part comes first
    // decide.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "hans") return kChinese;
        if (parts[i] == "hant") return std::nullopt;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo") return std::nullopt;
    }
    return kChinese;
}

// ---- tables

std::filesystem::path defaultDirectory() {
    std::error_code error;
    // /proc/self/exe links to the running program's file, so the result does not depend on the
    // working directory.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) {
        return {};
    }
    return executable.parent_path() / "resources";
}

// Locale codes name a folder: only letters, digits, "-" and "_" may reach the path.
bool isPlainCode(std::string_view code) {
    if (code.empty()) return false;
    for (const char c : code) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

// All tables of one language folder merged, files in name order; a file that
// cannot be read or parsed is left out whole. No folder: no table.
std::shared_ptr<const StringsTable> loadTables(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        return nullptr;
    }
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->path().extension() == ".strings" && it->is_regular_file(typeError)) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    auto merged = std::make_shared<StringsTable>();
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        if (!in.good() && !in.eof()) {
            continue;
        }
        auto table = parseStringsTable(content.str());
        if (!table) {
            continue;
        }
        merged->merge(std::move(*table));
    }
    return merged;
}

// ---- format texts

enum class PlaceholderKind { text, whole, number };

// One part of a split format text; an empty `kind` marks literal text. `source` is a view into the
// format passed to parseFormat, so that text must outlive the pieces. `fractionDigits` matters
// only for the number kind.
struct FormatPiece {
    std::string_view source;  // the literal text, or the placeholder as written
    std::optional<PlaceholderKind> kind;
    int fractionDigits = 6;
};

constexpr int kMostFractionDigits = 17;

// Splits a format text into literal pieces and placeholders; "%%" becomes a literal "%".
std::vector<FormatPiece> parseFormat(std::string_view format) {
    std::vector<FormatPiece> pieces;
    std::size_t literalStart = 0;
    std::size_t at = 0;
    auto flushLiteral = [&](std::size_t end) {
        if (end > literalStart) pieces.push_back({format.substr(literalStart, end - literalStart), std::nullopt});
    };
    while (at < format.size()) {
        if (format[at] != '%') {
            ++at;
            continue;
        }
        const std::string_view rest = format.substr(at + 1);
        std::optional<FormatPiece> placeholder;
        std::size_t length = 0;  // after the "%"
        if (rest.starts_with('%')) {
            flushLiteral(at);
            pieces.push_back({format.substr(at, 1), std::nullopt});
            at += 2;
            literalStart = at;
            continue;
        } else if (rest.starts_with('@')) {
            placeholder = FormatPiece{{}, PlaceholderKind::text};
            length = 1;
        } else if (rest.starts_with('d') || rest.starts_with('i')) {
            placeholder = FormatPiece{{}, PlaceholderKind::whole};
            length = 1;
        } else if (rest.starts_with("ld")) {
            placeholder = FormatPiece{{}, PlaceholderKind::whole};
            length = 2;
        } else if (rest.starts_with("lld")) {
            placeholder = FormatPiece{{}, PlaceholderKind::whole};
            length = 3;
        } else if (rest.starts_with('f')) {
            placeholder = FormatPiece{{}, PlaceholderKind::number, 6};
            length = 1;
        } else if (rest.starts_with('.')) {
            std::size_t digitsEnd = 1;
            while (digitsEnd < rest.size() && digitsEnd <= 3 && rest[digitsEnd] >= '0' && rest[digitsEnd] <= '9') {
                ++digitsEnd;
            }
            // "%.f" has no digits: none after the separator.
            const int digits = parseNumber<int>(rest.substr(1, digitsEnd - 1)).value_or(0);
            if (digitsEnd < rest.size() && rest[digitsEnd] == 'f' && digits <= kMostFractionDigits) {
                placeholder = FormatPiece{{}, PlaceholderKind::number, digits};
                length = digitsEnd + 1;
            }
        }
        if (!placeholder) {
            ++at;  // a "%" of no known form stays plain text
            continue;
        }
        flushLiteral(at);
        placeholder->source = format.substr(at, length + 1);
        pieces.push_back(*placeholder);
        at += length + 1;
        literalStart = at;
    }
    flushLiteral(format.size());
    return pieces;
}

// A format text as looked up for one language, with its pieces parsed once.
// The pieces view into `text`, so the object never moves once made.
struct ParsedFormat {
    explicit ParsedFormat(std::string format) : text(std::move(format)), pieces(parseFormat(text)) {}
    ParsedFormat(const ParsedFormat&) = delete;
    ParsedFormat& operator=(const ParsedFormat&) = delete;

    // Must stay declared before `pieces`: members are initialised in declaration order, and
    // parseFormat has to read the finished string.
    std::string text;
    std::vector<FormatPiece> pieces;
};

// Reduces a format to its argument kinds in order. Literal text and digit counts drop out, so
// "%.1f" and "%.2f" compare equal, and so do "%d" and "%lld".
std::vector<PlaceholderKind> placeholderKinds(const std::vector<FormatPiece>& pieces) {
    std::vector<PlaceholderKind> kinds;
    for (const auto& piece : pieces) {
        if (piece.kind) kinds.push_back(*piece.kind);
    }
    return kinds;
}

std::vector<PlaceholderKind> placeholderKinds(std::string_view format) { return placeholderKinds(parseFormat(format)); }

// A format text of one language with its count forms: each form's categories
// stand for the whole-number placeholders of the key, in order.
struct ResolvedFormat {
    struct Form {
        std::vector<std::string> categories;
        std::size_t specific = 0;  // how many categories are not "*"
        ParsedFormat format;
        explicit Form(const PluralForm& form) : categories(form.categories), format(form.text) {
            specific = static_cast<std::size_t>(
                std::count_if(categories.begin(), categories.end(), [](const std::string& c) { return c != "*"; }));
        }
    };
    explicit ResolvedFormat(std::string text) : plain(std::move(text)) {}

    ParsedFormat plain;
    std::vector<std::unique_ptr<Form>> forms;
    // Where the whole-number placeholders of the key take their arguments.
    std::vector<std::size_t> countArguments;
};

// The translation of `key` if its placeholders are the key's own, else the key;
// with it the count forms whose placeholders are the key's own and that name one
// category per whole-number placeholder.
std::shared_ptr<const ResolvedFormat> resolveFormat(std::string_view key, const StringsTable* table) {
    const std::vector<PlaceholderKind> keyKinds = placeholderKinds(key);
    std::shared_ptr<ResolvedFormat> resolved;
    if (table != nullptr) {
        if (const auto found = table->texts.find(key); found != table->texts.end()) {
            auto translated = std::make_shared<ResolvedFormat>(found->second);
            if (placeholderKinds(translated->plain.pieces) == keyKinds) resolved = std::move(translated);
        }
    }
    if (!resolved) resolved = std::make_shared<ResolvedFormat>(std::string(key));
    for (std::size_t i = 0; i < keyKinds.size(); ++i) {
        if (keyKinds[i] == PlaceholderKind::whole) resolved->countArguments.push_back(i);
    }
    if (table != nullptr) {
        if (const auto found = table->plurals.find(key); found != table->plurals.end()) {
            for (const PluralForm& form : found->second) {
                if (form.categories.size() != resolved->countArguments.size()) continue;
                auto parsed = std::make_unique<ResolvedFormat::Form>(form);
                if (placeholderKinds(parsed->format.pieces) == keyKinds) resolved->forms.push_back(std::move(parsed));
            }
        }
    }
    return resolved;
}

// The count an argument shows: a whole number as written, a number rounded the
// way "%d" writes it; text counts as no number.
std::optional<std::int64_t> countOf(const FormatArgument& argument) {
    if (const auto* whole = std::get_if<std::int64_t>(&argument)) return *whole;
    if (const auto* number = std::get_if<double>(&argument)) {
        if (std::isfinite(*number)) return roundHalfAwayFromZero(*number);
    }
    return std::nullopt;
}

// The form for the counts of `arguments`: of the forms whose every category holds,
// the one naming the most counts (the first of equals); else the plain text.
const ParsedFormat& chooseForm(const ResolvedFormat& resolved, const std::vector<FormatArgument>& arguments,
                               std::string_view code) {
    if (resolved.forms.empty()) return resolved.plain;
    std::vector<std::string_view> categories;
    categories.reserve(resolved.countArguments.size());
    for (const std::size_t index : resolved.countArguments) {
        const std::optional<std::int64_t> count =
            index < arguments.size() ? countOf(arguments[index]) : std::nullopt;
        categories.push_back(count ? pluralCategory(code, *count) : std::string_view("other"));
    }
    const ResolvedFormat::Form* best = nullptr;
    for (const auto& form : resolved.forms) {
        bool holds = true;
        for (std::size_t i = 0; i < categories.size() && holds; ++i) {
            holds = form->categories[i] == "*" || form->categories[i] == categories[i];
        }
        if (holds && (best == nullptr || form->specific > best->specific)) best = form.get();
    }
    return best != nullptr ? best->format : resolved.plain;
}

// Tables are read once per language and then shared by every thread that looks texts up.
class TableCache {
public:
    // The shared pointer keeps the table alive for the caller even if setDirectory empties the
    // cache meanwhile. It is null when the language has no folder.
    std::shared_ptr<const StringsTable> table(std::string_view code) {
        std::lock_guard lock(mutex_);
        return languageLocked(code).table;
    }

    std::shared_ptr<const ResolvedFormat> format(std::string_view code, std::string_view key) {
        std::lock_guard lock(mutex_);
        Language& language = languageLocked(code);
        if (const auto found = language.formats.find(key); found != language.formats.end()) {
            return found->second;
        }
        // Keys are the program's own texts; the bound only guards against callers
        // that pass made-up keys.
        if (language.formats.size() >= kMostCachedFormats) {
            language.formats.clear();
        }
        auto parsed = resolveFormat(key, language.table.get());
        language.formats.emplace(std::string(key), parsed);
        return parsed;
    }

    void setDirectory(std::filesystem::path directory) {
        std::lock_guard lock(mutex_);
        directory_ = std::move(directory);
        // The parsed formats live inside each Language, so they go together with the tables, and
        // the next lookup reads from the new directory.
        tables_.clear();
    }

    std::filesystem::path directory() {
        std::lock_guard lock(mutex_);
        return directoryLocked();
    }

private:
    static constexpr std::size_t kMostCachedFormats = 4096;

    struct Language {
        std::shared_ptr<const StringsTable> table;
        std::map<std::string, std::shared_ptr<const ResolvedFormat>, std::less<>> formats;
    };

    // The caller must hold mutex_, which is not recursive, and may use the reference only while
    // holding it, since setDirectory destroys the entries. Files are read under the lock, so two
    // threads cannot load the same language twice, but other lookups wait for the load.
    Language& languageLocked(std::string_view code) {
        const auto found = tables_.find(code);
        if (found != tables_.end()) {
            return found->second;
        }
        auto loaded = loadTables(directoryLocked() / (std::string(code) + ".lproj"));
        return tables_.emplace(std::string(code), Language{std::move(loaded), {}}).first->second;
    }

    const std::filesystem::path& directoryLocked() {
        if (!directory_) {
            directory_ = defaultDirectory();
        }
        return *directory_;
    }

    std::mutex mutex_;
    // Empty until setDirectory is called or the first lookup fills in the default, so setting a
    // directory early avoids working out the default at all.
    std::optional<std::filesystem::path> directory_;
    std::map<std::string, Language, std::less<>> tables_;
};

TableCache& tableCache() {
    static TableCache cache;
    return cache;
}

// The shortest text that reads back to the same number, in the locale.
std::string shortestNumber(double value, const NumberFormatLocale& locale) {
    if (!std::isfinite(value)) {
        return "—";
    }
    char buffer[64];
    // Without a format or precision, to_chars writes the fewest digits that read back to the same
    // double, possibly with an exponent. The comparison turns -0.0 into 0.0, which would otherwise
    // print as "-0".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value == 0 ? 0.0 : value);
    std::string text(buffer, result.ptr);
    if (const auto point = text.find('.'); point != std::string::npos) {
        text.replace(point, 1, locale.decimalSeparator);
    }
    return text;
}

// The argument's type is looked at first and the placeholder only shapes numbers. Text goes in
// unchanged whatever the placeholder; a whole 3 for "%.1f" gives "3.0" with a full-stop locale; a
// double 2.5 gives "3" for "%d" and "2.5" for "%@".
std::string fillPlaceholder(const FormatPiece& piece, const FormatArgument& argument, const NumberFormatLocale& locale) {
    if (const auto* text = std::get_if<std::string>(&argument)) {
        return *text;
    }
    if (const auto* whole = std::get_if<std::int64_t>(&argument)) {
        if (piece.kind == PlaceholderKind::number) {
            return formatDecimal(static_cast<double>(*whole), piece.fractionDigits, locale, false);
        }
        return std::to_string(*whole);
    }
    const double number = std::get<double>(argument);
    // `kind` must be set here; fillPieces passes only placeholder pieces.
    switch (*piece.kind) {
        case PlaceholderKind::number:
            return formatDecimal(number, piece.fractionDigits, locale, false);
        case PlaceholderKind::whole:
            return std::isfinite(number) ? std::to_string(roundHalfAwayFromZero(number)) : "—";
        case PlaceholderKind::text:
            break;
    }
    return shortestNumber(number, locale);
}

// The interface language and its number locale, resolved once and kept while
// neither service is replaced and neither reports a change (see their revisions).
struct ResolvedLanguage {
    std::string code;
    NumberFormatLocale numberLocale;
};

class ResolvedLanguageCache {
public:
    ResolvedLanguage get() {
        // The generation before the services: a replacement in between only costs a miss.
        const std::uint64_t generation = servicesGeneration();
        PreferencesStore& defaults = standardPreferencesStore();
        LocaleService& locale = localeService();
        const auto defaultsRevision = defaults.revision();
        const auto localeRevision = locale.revision();
        const bool cacheable = defaultsRevision && localeRevision;
        const Key key{generation, defaultsRevision.value_or(0), localeRevision.value_or(0)};
        if (cacheable) {
            std::lock_guard lock(mutex_);
            if (value_ && key_ == key) return *value_;
        }
        ResolvedLanguage resolved;
        resolved.code = localeIdentifier(storedInterfaceLanguage());
        resolved.numberLocale = locale.numberLocale(resolved.code);
        if (cacheable) {
            std::lock_guard lock(mutex_);
            key_ = key;
            value_ = resolved;
        }
        return resolved;
    }

private:
    struct Key {
        std::uint64_t generation = 0;
        std::uint64_t defaults = 0;
        std::uint64_t locale = 0;
        bool operator==(const Key&) const = default;
    };
    std::mutex mutex_;
    Key key_;
    std::optional<ResolvedLanguage> value_;
};

ResolvedLanguage resolvedLanguage() {
    static ResolvedLanguageCache cache;
    return cache.get();
}

std::string currentCode() { return resolvedLanguage().code; }

}  // namespace

std::string_view rawValue(AppLanguage language) { return kLanguageRaw[static_cast<std::size_t>(language)]; }

std::optional<AppLanguage> appLanguageFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < kLanguageRaw.size(); ++i) {
        if (kLanguageRaw[i] == raw) return kLanguages[i];
    }
    return std::nullopt;
}

std::span<const AppLanguage> allAppLanguages() { return kLanguages; }

std::string localeIdentifier(AppLanguage language) {
    switch (language) {
        case AppLanguage::simplifiedChinese:
            return std::string(kChinese);
        case AppLanguage::english:
            return std::string(kEnglish);
        case AppLanguage::system:
            break;
    }
    // The first preference that matches decides: "zh-TW" followed by "en-US" gives "en", because
    // traditional Chinese matches neither. With no match at all, as for "fr" alone, the result is
    // simplified Chinese.
    for (const auto& preferred : localeService().preferredLanguages()) {
        if (const auto match = matchingLocalization(preferred)) {
            return std::string(*match);
        }
    }
    return std::string(kChinese);
}

AppLanguage storedInterfaceLanguage() {
    const auto stored = standardPreferencesStore().string("interfaceLanguage");
    if (!stored) {
        return AppLanguage::system;
    }
    return appLanguageFromRaw(*stored).value_or(AppLanguage::system);
}

namespace {

std::string fillPieces(const std::vector<FormatPiece>& pieces, const std::vector<FormatArgument>& arguments,
                       const NumberFormatLocale& locale) {
    std::string text;
    // Counts the arguments used. Literal pieces take none and surplus arguments are ignored.
    // Inserted text is not parsed again, so a "%d" inside an argument appears as it is.
    std::size_t next = 0;
    for (const auto& piece : pieces) {
        if (!piece.kind) {
            text += piece.source;
        } else if (next < arguments.size()) {
            text += fillPlaceholder(piece, arguments[next++], locale);
        } else {
            text += piece.source;
        }
    }
    return text;
}

}  // namespace

std::string fillFormat(std::string_view format, const std::vector<FormatArgument>& arguments,
                       const NumberFormatLocale& locale) {
    return fillPieces(parseFormat(format), arguments, locale);
}

bool samePlaceholders(std::string_view a, std::string_view b) { return placeholderKinds(a) == placeholderKinds(b); }

std::string localizedFromTable(std::string_view key, std::string_view code) {
    if (!isPlainCode(code)) {
        return std::string(key);
    }
    const auto table = tableCache().table(code);
    if (!table) {
        return std::string(key);
    }
    const auto found = table->texts.find(key);
    return found == table->texts.end() ? std::string(key) : found->second;
}

std::string_view pluralCategory(std::string_view languageCode, std::int64_t count) {
    // English: one for 1 (and -1), other for every other count. Chinese has no
    // count forms, and a language without a rule here uses its plain texts.
    if (languageCode == kEnglish && (count == 1 || count == -1)) return "one";
    return "other";
}

std::string interfaceLanguageCode() { return currentCode(); }

std::string localized(std::string_view key) { return localizedFromTable(key, currentCode()); }

std::string localizedFormat(std::string_view key, const std::vector<FormatArgument>& arguments) {
    // One resolution serves both the table and the number locale.
    const ResolvedLanguage language = resolvedLanguage();
    if (!isPlainCode(language.code)) {
        return fillFormat(key, arguments, language.numberLocale);
    }
    const auto format = tableCache().format(language.code, key);
    return fillPieces(chooseForm(*format, arguments, language.code).pieces, arguments, language.numberLocale);
}

void setLocalizationDirectory(std::filesystem::path directory) { tableCache().setDirectory(std::move(directory)); }

std::filesystem::path localizationDirectory() { return tableCache().directory(); }

}  // namespace quelvara

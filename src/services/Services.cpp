#include <atomic>
#include <mutex>
#include <ctime>
#include <cstdio>

#include "services/LocaleService.h"
#include "services/PreferencesStore.h"

namespace quelvara {
namespace {

template <class T>
class Slot {
public:
    explicit Slot(std::shared_ptr<T> initial) : value_(std::move(initial)) {}
    std::shared_ptr<T> get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(std::shared_ptr<T> v) {
        std::lock_guard lock(mutex_);
        value_ = std::move(v);
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> value_;
};

Slot<PreferencesStore>& defaultsSlot() {
    static Slot<PreferencesStore> slot(std::make_shared<InMemoryPreferencesStore>());
    return slot;
}

Slot<LocaleService>& localeSlot() {
    static Slot<LocaleService> slot(std::make_shared<LocaleService>());
    return slot;
}

std::atomic<std::uint64_t>& generation() {
    static std::atomic<std::uint64_t> value{0};
    return value;
}

}  // namespace

std::uint64_t servicesGeneration() { return generation().load(); }

PreferencesStore& standardPreferencesStore() {
    // The installed store lives for the rest of the process once set.
    static thread_local std::shared_ptr<PreferencesStore> keep;
    keep = defaultsSlot().get();
    return *keep;
}

// The new service is in place before the generation moves on, so that what a
// reader derived under the old generation is never taken for the new one's.
void setStandardPreferencesStore(std::shared_ptr<PreferencesStore> defaults) {
    defaultsSlot().set(std::move(defaults));
    ++generation();
}

LocaleService& localeService() {
    static thread_local std::shared_ptr<LocaleService> keep;
    keep = localeSlot().get();
    return *keep;
}

void setLocaleService(std::shared_ptr<LocaleService> service) {
    localeSlot().set(std::move(service));
    ++generation();
}

std::string LocaleService::timeOfDay(Date date) const {
    const std::time_t t = static_cast<std::time_t>(secondsSince1970(date));
    std::tm local{};
    localtime_r(&t, &local);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour % 100, local.tm_min % 100);
    return text;
}

}  // namespace quelvara

#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quelvara {

// Records who watches an observable object and tells them which property changed
// (`Property`: a name, or an object's own enum of its properties).
// Observers may add or remove observers while being notified; one removed during
// a notification is not called by it any more.
template <class Property>
class BasicObservationRegistrar {
public:
    using Observer = std::function<void(Property property)>;
    using Token = std::uint64_t;

    Token observe(Observer observer) {
        const Token token = ++lastToken_;
        observers_.emplace_back(token, std::make_shared<Observer>(std::move(observer)));
        return token;
    }

    void cancel(Token token) {
        std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
    }

    void notify(Property property) const {
        // A copy, so that observers may change the list while we walk it.
        const auto snapshot = observers_;
        for (const auto& [token, observer] : snapshot) {
            // One that an earlier observer cancelled meanwhile may already be gone.
            if (isObserving(token)) (*observer)(property);
        }
    }

    std::size_t observerCount() const { return observers_.size(); }

private:
    bool isObserving(Token token) const {
        return std::any_of(observers_.begin(), observers_.end(),
                           [token](const auto& entry) { return entry.first == token; });
    }

    Token lastToken_ = 0;
    std::vector<std::pair<Token, std::shared_ptr<Observer>>> observers_;
};

using ObservationRegistrar = BasicObservationRegistrar<std::string_view>;

// Assigns an observed property: an equal value notifies nobody.
template <class T, class Property>
bool assignObserved(T& field, T value, const BasicObservationRegistrar<Property>& registrar, Property property) {
    if (field == value) {
        return false;
    }
    field = std::move(value);
    registrar.notify(property);
    return true;
}

// For the few properties that notify on every assignment.
template <class T, class Property>
void assignAlwaysNotifying(T& field, T value, const BasicObservationRegistrar<Property>& registrar, Property property) {
    field = std::move(value);
    registrar.notify(property);
}

}  // namespace quelvara

#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace quelvara {

// Where new unique identifiers come from; tests inject fixed ones.
class UUIDSource {
public:
    virtual ~UUIDSource() = default;
    // A new identifier in canonical upper-case form
    // ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
    virtual std::string next() = 0;
};

// Random (version 4) identifiers from the system's UUID library.
class SystemUUIDSource final : public UUIDSource {
public:
    std::string next() override;
};

// 00000000-0000-0000-0000-000000000001, …002, …: predictable ids for tests.
class SequentialUUIDSource final : public UUIDSource {
public:
    explicit SequentialUUIDSource(std::uint64_t first = 1) : next_(first) {}
    std::string next() override;

private:
    std::mutex mutex_;
    std::uint64_t next_;
};

// Whether a text is one canonical UUID (either case).
bool isCanonicalUUID(const std::string& text);

}  // namespace quelvara

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "services/UserDefaults.h"

namespace quelvara::testing {

// Hands out prepared results one per call; the last one repeats.
template <class Result>
class Script {
public:
    void push(Result result) { results_.push_back(std::move(result)); }
    Result take() {
        EXPECT_FALSE(results_.empty());
        if (results_.empty()) return Result{};
        const std::size_t at = next_ < results_.size() ? next_++ : results_.size() - 1;
        return results_[at];
    }
    std::size_t calls() const { return next_; }

private:
    std::vector<Result> results_;
    std::size_t next_ = 0;
};

// Messages are compared as the Chinese texts: the interface language is fixed for each test.
class ChineseInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto defaults = std::make_shared<InMemoryUserDefaults>();
        defaults->setString("interfaceLanguage", "zh-Hans");
        setStandardUserDefaults(defaults);
    }
    void TearDown() override { setStandardUserDefaults(std::make_shared<InMemoryUserDefaults>()); }
};

}  // namespace quelvara::testing

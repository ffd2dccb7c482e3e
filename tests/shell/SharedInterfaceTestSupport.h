#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <memory>
#include <string>

#include "services/Localization.h"
#include "services/PreferencesStore.h"

namespace quelvara::testing {

// The test program's one application object (its main usually made it already).
inline QApplication& testApplication() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return *existing;
    }
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* created = new QApplication(argc, argv);
        return created;
    }();
    return *app;
}

// Widgets with the build's tables and a chosen interface language.
class InterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApplication();
        setLocalizationDirectory(QUELVARA_RESOURCE_DIR);
        defaults = std::make_shared<InMemoryPreferencesStore>();
        defaults->setString("interfaceLanguage", "zh-Hans");
        setStandardPreferencesStore(defaults);
    }
    void TearDown() override { setStandardPreferencesStore(std::make_shared<InMemoryPreferencesStore>()); }

    void chooseLanguage(const std::string& raw) { defaults->setString("interfaceLanguage", raw); }

    std::shared_ptr<InMemoryPreferencesStore> defaults;
};

// Saves a rendering where a person can look at it: <build>/rendered/<name>.png.
inline void saveRendering(const QImage& image, const QString& name) {
    const QString folder = QStringLiteral(QUELVARA_BINARY_DIR "/rendered");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace quelvara::testing

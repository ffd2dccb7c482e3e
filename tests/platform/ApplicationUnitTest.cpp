/*
 * Checks how the text of a process's cgroup file is turned into a systemd unit path and an
 * application ID. The first test passes whole file texts through parseApplicationUnit and compares
 * both results, the second hands a unit name and its slice straight to applicationIDOfUnit, and
 * the third checks the escape decoder and the ID filter alone. Inputs are plain strings, so no
 * running systemd or real cgroup is needed. The two tables are independent rows, and a failing row
 * prints its label or its unit so that it can be found.
 */
#include "platform/ApplicationUnit.h"

#include <gtest/gtest.h>

namespace quelvara {
namespace {

const std::string kApps = "/user.slice/user-1000.slice/user@1000.service/app.slice";

// The expected unit is the path from the cgroup root down to the deepest part that is a service or
// scope. What lies below is cut, so "…/app-org.example.Daemon.service/payload" gives the path
// ending in ".service". A path made of slices or plain folders alone gives no unit.
TEST(ApplicationUnit, TheUnitAndApplicationOfACgroupFile) {
    struct Case {
        const char* what;
        std::string file;
        std::string unit;  // empty: none
        // Independent of the unit: a row with a unit and nullopt here means that the process's
        // unit is known but stands for no application. An empty unit goes with nullopt in these
        // rows.
        std::optional<std::string> application;
    };
    // Both the launcher and the random part must go: "app-gnome-firefox-4242.scope" gives
    // "firefox". Rows that vary the layout of the file share this path, so their expected results
    // stay the same.
    const std::string firefox = kApps + "/app-gnome-firefox-4242.scope";
    // "\\x2d" in these literals is the four characters \x2d in the file. The unit path must keep
    // them as written, while the application ID has them decoded. In the UUID rows the random part
    // holds dashes of its own, so cutting at the last dash alone would leave most of the UUID in
    // the ID.
    const std::vector<Case> cases = {
        {"GNOME's scope", "0::" + firefox + "\n", firefox, "firefox"},
        {"the unified line first where both are there",
         "1:name=systemd:/user.slice/other.scope\n0::" + firefox + "\n", firefox, "firefox"},
        {"cgroup v1 only: the name=systemd line",
         "12:pids:/user.slice\n3:cpu,cpuacct:/\n1:name=systemd:" + firefox + "\n", firefox, "firefox"},
        {"a D-Bus-started service in its application's slice",
         "0::" + kApps + "/app-org.gnome.Terminal.slice/gnome-terminal-server.service\n",
         kApps + "/app-org.gnome.Terminal.slice/gnome-terminal-server.service", "org.gnome.Terminal"},
        {"a terminal tab's own scope names none",
         "0::" + kApps + "/app-org.gnome.Terminal.slice/vte-spawn-4b6e0c1a-95f2-4d0e-9a1c-7f3b2d8e6a10.scope\n",
         kApps + "/app-org.gnome.Terminal.slice/vte-spawn-4b6e0c1a-95f2-4d0e-9a1c-7f3b2d8e6a10.scope", std::nullopt},
        {"tmux's pane scope names none", "0::" + kApps + "/tmux-spawn-77ab.scope\n", kApps + "/tmux-spawn-77ab.scope",
         std::nullopt},
        {"KDE's scope without a launcher", "0::" + kApps + "/app-org.kde.konsole-7781.scope\n",
         kApps + "/app-org.kde.konsole-7781.scope", "org.kde.konsole"},
        {"a random part written as a UUID",
         "0::" + kApps + "/app-org.kde.dolphin-1b2c3d4e-5f60-4a1b-8c2d-3e4f5a6b7c8d.scope\n",
         kApps + "/app-org.kde.dolphin-1b2c3d4e-5f60-4a1b-8c2d-3e4f5a6b7c8d.scope", "org.kde.dolphin"},
        {"Flatpak", "0::" + kApps + "/app-flatpak-org.gnome.Maps-31.scope\n", kApps + "/app-flatpak-org.gnome.Maps-31.scope",
         "org.gnome.Maps"},
        {"Snap, named as its desktop entry",
         "0::" + kApps + "/snap.spotify.spotify-6f0e2a4c-1b2d-4e5f-8a9b-0c1d2e3f4a5b.scope\n",
         kApps + "/snap.spotify.spotify-6f0e2a4c-1b2d-4e5f-8a9b-0c1d2e3f4a5b.scope", "spotify_spotify"},
        {"Snap without a UUID, and a dash in its names", "0::" + kApps + "/snap.code-oss.code-oss.scope\n",
         kApps + "/snap.code-oss.code-oss.scope", "code-oss_code-oss"},
        {"a snap's hook is no application",
         "0::" + kApps + "/snap.spotify.hook.configure-6f0e2a4c-1b2d-4e5f-8a9b-0c1d2e3f4a5b.scope\n",
         kApps + "/snap.spotify.hook.configure-6f0e2a4c-1b2d-4e5f-8a9b-0c1d2e3f4a5b.scope", std::nullopt},
        {"an escaped dash", "0::" + kApps + "/app-gnome-google\\x2dchrome-1740.scope\n",
         kApps + "/app-gnome-google\\x2dchrome-1740.scope", "google-chrome"},
        {"an autostarted service with an instance",
         "0::" + kApps + "/app-org.gnome.Evolution\\x2dalarm\\x2dnotify@autostart.service\n",
         kApps + "/app-org.gnome.Evolution\\x2dalarm\\x2dnotify@autostart.service", "org.gnome.Evolution-alarm-notify"},
        {"a launcher's service", "0::" + kApps + "/app-gnome-org.gnome.Settings@3.service\n",
         kApps + "/app-gnome-org.gnome.Settings@3.service", "org.gnome.Settings"},
        {"a service's own sub-cgroup still belongs to it",
         "0::" + kApps + "/app-org.example.Daemon.service/payload\n", kApps + "/app-org.example.Daemon.service",
         "org.example.Daemon"},
        {"a service of the app slice that names no application", "0::" + kApps + "/pipewire.service\n",
         kApps + "/pipewire.service", std::nullopt},
        {"the session bus's activation unit (colons in the path)", "0::" + kApps + "/dbus-:1.2-org.gnome.Foo@0.service\n",
         kApps + "/dbus-:1.2-org.gnome.Foo@0.service", std::nullopt},
        {"the user's service manager", "0::/user.slice/user-1000.slice/user@1000.service/init.scope\n",
         "/user.slice/user-1000.slice/user@1000.service/init.scope", std::nullopt},
        {"a login session", "0::/user.slice/user-1000.slice/session-2.scope\n",
         "/user.slice/user-1000.slice/session-2.scope", std::nullopt},
        {"a cgroup removed under the process", "0::" + firefox + " (deleted)\n", firefox, "firefox"},
        // No unit known.
        {"a container: every process in the root", "0::/\n", "", std::nullopt},
        {"a cgroup of one's own", "0::/quelvara-stage/jobs\n", "", std::nullopt},
        {"a slice alone holds no process", "0::/user.slice\n", "", std::nullopt},
        {"an empty file", "", "", std::nullopt},
        {"no line of the two", "4:memory:/process_api/8afc\n", "", std::nullopt},
        {"not a cgroup file", "this is no cgroup file", "", std::nullopt},
        {"a relative path", "0::user.slice/app-gnome-firefox-1.scope\n", "", std::nullopt},
        {"an empty path", "0::\n", "", std::nullopt},
    };
    // EXPECT rather than ASSERT, so one bad row does not hide the rows after it.
    for (const auto& c : cases) {
        const ApplicationUnit unit = parseApplicationUnit(c.file);
        EXPECT_EQ(unit.unit, c.unit) << c.what;
        EXPECT_EQ(unit.applicationID, c.application) << c.what;
    }
}

// The slice counts only for a service whose own name gives no application: "server.service" in
// app-org.gnome.Terminal.slice yields org.gnome.Terminal, but a scope or socket in that same slice
// yields nothing.
TEST(ApplicationUnit, UnitNamesThatNameNoUsableApplication) {
    struct Case {
        const char* unit;
        // The name of the enclosing slice alone, not its path.
        const char* slice;
        std::optional<std::string> application;
    };
    // A name has to be split at its dashes before escapes are decoded, or an escaped dash would
    // pass for a field break. The ID is judged after decoding: "\\x2e\\x2e" looks harmless as
    // written but becomes "..", and "\\xc3\\xa9" becomes the two bytes of one UTF-8 letter.
    const Case cases[] = {
        {"app-gnome-firefox-4242.scope", "app.slice", "firefox"},
        {"app-firefox.scope", "app.slice", std::nullopt},         // a scope needs its random part
        {"app--1.scope", "app.slice", std::nullopt},              // an empty field
        {"app-gnome--1.scope", "app.slice", std::nullopt},
        {"app-.service", "app.slice", std::nullopt},
        {"app-.scope", "app.slice", std::nullopt},
        {"app-\\x2e\\x2e-1.scope", "app.slice", std::nullopt},       // ".."
        {"app-a\\x2fb-1.scope", "app.slice", std::nullopt},          // a "/" would leave the folder
        {"app-gnome-a\\x0ab-1.scope", "app.slice", std::nullopt},    // a control character
        {"app-gnome-\\xff\\xfe-1.scope", "app.slice", std::nullopt},  // not UTF-8
        {"app-caf\\xc3\\xa9-1.scope", "app.slice", "caf\xC3\xA9"},
        {"app-a\\x2-1.scope", "app.slice", "a\\x2"},              // a short escape stays as written
        {"vte-spawn-1.scope", "app-org.gnome.Terminal.slice", std::nullopt},
        {"server.service", "app-org.gnome.Terminal.slice", "org.gnome.Terminal"},
        {"server.service", "app.slice", std::nullopt},
        {"server.service", "app-.slice", std::nullopt},
        {"server.socket", "app-org.gnome.Terminal.slice", std::nullopt},
        {"snap..app.scope", "app.slice", std::nullopt},
        {"snap.a.b.c.scope", "app.slice", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(applicationIDOfUnit(c.unit, c.slice), c.application) << c.unit << " in " << c.slice;
    }
}

TEST(ApplicationUnit, EscapesAndUsableIDs) {
    EXPECT_EQ(unescapeUnitName("google\\x2dchrome"), "google-chrome");
    EXPECT_EQ(unescapeUnitName("\\x41\\x62c"), "Abc");
    // An escape needs two hex digits after the x. With none, or with other letters as in the next
    // check, the text is kept unchanged instead of being dropped.
    EXPECT_EQ(unescapeUnitName("a\\x"), "a\\x");
    EXPECT_EQ(unescapeUnitName("a\\xzz"), "a\\xzz");
    // The input is two backslashes and x41. The first backslash is not followed by x and stays,
    // then \x41 is decoded, which leaves a backslash and "A". The result is not decoded again.
    EXPECT_EQ(unescapeUnitName("\\\\x41"), "\\A");
    EXPECT_TRUE(isUsableApplicationID("org.gnome.Terminal"));
    EXPECT_TRUE(isUsableApplicationID("firefox_firefox"));
    EXPECT_FALSE(isUsableApplicationID(""));
    EXPECT_FALSE(isUsableApplicationID(".hidden"));
    EXPECT_FALSE(isUsableApplicationID("a/b"));
    // The length is given because a string built from the bare literal would end at the null byte
    // and test only "a", which is a different case.
    EXPECT_FALSE(isUsableApplicationID(std::string("a\0b", 3)));
    // The limit is inclusive: 256 characters are refused, and the next check shows that 255 still
    // pass.
    EXPECT_FALSE(isUsableApplicationID(std::string(256, 'a')));
    EXPECT_TRUE(isUsableApplicationID(std::string(255, 'a')));
}

}  // namespace
}  // namespace quelvara

// After a switch to English no page keeps a Chinese text: neither texts made at the
// switch nor those the store kept from before it (an incident's action and detail,
// the end-process message, the tasks' texts, the waiting battery readings).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <set>
#include <string>
#include <vector>

#include "EventHistoryTestSupport.h"
#include "app/DashboardPageRegistration.h"
#include "services/AppPreferences.h"
#include "shell/DashboardView.h"
#include "shell/common/CapsuleBadge.h"
#include "shell/common/DashboardRowList.h"
#include "shell/common/DashboardStoreAdapter.h"
#include "shell/common/KeyedItemModel.h"
#include "shell/common/TrendChartView.h"

namespace quelvara::eventtest {
namespace {

// One matching character is enough. "进" is U+8FDB and falls in the first range, the full-width
// comma is U+FF0C and falls in the second. Signs such as "·" (U+00B7) or "—" (U+2014) lie outside
// both, so an English text may use them.
bool holdsChinese(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // CJK punctuation, ideographs and the full-width forms.
        if ((u >= 0x3000 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF)) return true;
    }
    return false;
}

// Every text the window shows or speaks, as far as the widgets say.
std::set<QString> shownTexts(const QWidget& window) {
    // A set, so a text that many widgets share is reported once for each window.
    std::set<QString> texts;
    const auto add = [&](const QString& text) {
        if (!text.isEmpty()) texts.insert(text);
    };
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // Widgets hidden inside the window are passed over, so a caller must bring each page to
        // the front before its texts can be read.
        if (!widget->isVisibleTo(&window)) continue;
        add(widget->accessibleName());
        add(widget->accessibleDescription());
        add(widget->toolTip());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) add(label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) add(button->text());
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            add(edit->placeholderText());
            add(edit->text());
        }
        if (const auto* badge = qobject_cast<const CapsuleBadge*>(widget)) add(badge->text());
        // The painted rows of a list: every text of every cell, and what accessibility reads.
        if (const auto* list = qobject_cast<const DashboardRowList*>(widget)) {
            // These rows are painted and have no child widgets, so the search above finds no
            // labels in them. Their texts come from the model for accessibility and from the row
            // contents for what is drawn.
            const KeyedItemModel& model = *list->keyedModel();
            for (int r = 0; r < model.rowCount(); ++r) {
                const QModelIndex index = model.index(r, 0);
                add(index.data(Qt::AccessibleTextRole).toString());
                add(index.data(Qt::AccessibleDescriptionRole).toString());
            }
            for (const std::string& id : list->ids()) {
                const RowContent* content = list->content(id);
                // An id may have no content to read; such a row adds nothing beyond its
                // accessibility texts.
                if (!content) continue;
                for (const RowCell& cell : content->cells) {
                    add(cell.title.text);
                    add(cell.detail.text);
                    if (cell.badge) add(cell.badge->text);
                }
            }
        }
        if (const auto* chart = qobject_cast<const TrendChartView*>(widget)) {
            // The chart paints its placeholder and axis labels itself too, so they are read from
            // its configuration.
            add(chart->config().placeholder);
            for (const auto& label : chart->config().xLabels) add(label.text);
            for (const auto& label : chart->config().yLabels) add(label.text);
        }
    }
    return texts;
}

// Starts each test with a Chinese interface and a store, but without a window, so that a test can
// fill the store before openWindow() and switchToEnglish(). Those steps have to come in that order
// for kept texts to be made in Chinese.
class LanguageSwitchTest : public EventStoreTest {
protected:
    void SetUp() override {
        EventStoreTest::SetUp();
        setLocalizationDirectory(QUELVARA_RESOURCE_DIR);
        adapter = std::make_unique<DashboardStoreAdapter>(store->observation());
        preferences = std::make_unique<AppPreferences>(defaults);
        // The language is set before a test makes any incident or task. If saving failed, the
        // later switch to English would have nothing to show.
        ASSERT_TRUE(preferences->setInterfaceLanguage(AppLanguage::simplifiedChinese).saved());
    }
    void TearDown() override {
        // The view was given references to the adapter, the preferences and the store, so it goes
        // first; the base class cleans up last.
        view.reset();
        preferences.reset();
        adapter.reset();
        EventStoreTest::TearDown();
    }

    void openWindow() {
        view = std::make_unique<DashboardView>(*store, *adapter, *preferences, makeDashboardPages(),
                                               DashboardSection::eventHistory, [] {});
        view->resize(1400, 900);
        view->show();
        settle();
    }
    // Handling one event can post another, such as a relayout or a delete, so a fixed four rounds
    // are run.
    static void settle() {
        for (int i = 0; i < 4; ++i) {
            QApplication::processEvents();
            // Replaced widgets stay children of the window until their deferred delete is sent.
            // Without this step shownTexts() could still collect the old text of a widget already
            // on its way out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // A failed ASSERT leaves this helper alone, not the test that called it.
    void switchToEnglish() {
        ASSERT_TRUE(preferences->setInterfaceLanguage(AppLanguage::english).saved());
        settle();
        ASSERT_EQ(view->languageCode(), "en");
    }
    // The Chinese texts of every page and of the data-source sheet, each with where it is.
    std::vector<std::string> chineseOnEveryPage() {
        std::vector<std::string> found;
        // Each find is stored as "place: text", so a failing comparison names the page as well as
        // the text.
        const auto collect = [&](const QWidget& window, const std::string& where) {
            for (const QString& text : shownTexts(window)) {
                if (holdsChinese(text)) found.push_back(where + ": " + text.toStdString());
            }
        };
        for (const DashboardSection section : allDashboardSections()) {
            view->setSelectedSection(section);
            settle();
            collect(*view, std::string(rawValue(section)));
        }
        auto* sheetButton = view->findChild<QAbstractButton*>(QStringLiteral("settings-data-source-details"));
        // EXPECT and a null check rather than ASSERT, which would need a function that returns
        // void.
        EXPECT_NE(sheetButton, nullptr);
        if (sheetButton) {
            sheetButton->click();
            settle();
            // The sheet is a dialog, a window of its own, so it is collected as a second root.
            auto* sheet = view->findChild<QDialog*>(QStringLiteral("settings-data-source-sheet"));
            EXPECT_NE(sheet, nullptr);
            if (sheet) {
                collect(*sheet, "data-source sheet");
                // Closed again because the tests call this function more than once, and the next
                // round has to open the sheet anew.
                sheet->close();
                settle();
            }
        }
        return found;
    }

    std::unique_ptr<DashboardStoreAdapter> adapter;
    std::unique_ptr<AppPreferences> preferences;
    std::unique_ptr<DashboardView> view;
};

TEST_F(LanguageSwitchTest, BeforeTheFirstSampleEveryPageIsInEnglish) {
    openWindow();
    // Guards the check below: if nothing Chinese were found before the switch, an empty result
    // afterwards would say nothing.
    ASSERT_FALSE(chineseOnEveryPage().empty()) << "the check sees the Chinese window";
    switchToEnglish();
    // Compared with an empty list instead of calling empty(), so that a failure prints the texts
    // that were left.
    EXPECT_EQ(chineseOnEveryPage(), std::vector<std::string>{});
}

// The incident, its action, the end-process message and the tasks were all made
// while the interface was Chinese.
TEST_F(LanguageSwitchTest, AfterSamplesAndAnEndedProcessEveryPageIsInEnglish) {
    endedIncident("esbuild", true);
    incident("node", 95, 90, 10, /*keepOpen=*/true, "web");
    // The texts under test must exist before the switch: an incident with an action, and the
    // message of an ended process.
    ASSERT_TRUE(store->incidents().back().action.has_value());
    ASSERT_TRUE(store->terminationMessage().has_value());
    openWindow();
    ASSERT_FALSE(chineseOnEveryPage().empty());

    switchToEnglish();
    EXPECT_EQ(chineseOnEveryPage(), std::vector<std::string>{}) << "before the next sample";
    // The action was made while the interface was Chinese, yet text() gives English now, so its
    // wording follows the current language.
    EXPECT_EQ(store->incidents().back().action->text(), "End esbuild task");

    // A further sample makes the store renew its texts after the switch; the check before it
    // covered texts kept from earlier.
    feed(hot(80, 70, "node", std::string("web")));
    settle();
    EXPECT_EQ(chineseOnEveryPage(), std::vector<std::string>{}) << "after the next sample";
}

}  // namespace
}  // namespace quelvara::eventtest

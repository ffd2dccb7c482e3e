// The kit's row list: keyed rows painted by one delegate, activated by click or
// key, expanded by their chevron, sliding when they change place.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "shell/SharedInterfaceTestSupport.h"
#include "shell/common/DashboardRowList.h"
#include "shell/common/KeyedItemModel.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {
namespace {

// The sizes the tests calculate with: a minimum height of 40 and a gap of 4 put rows 44 pixels
// apart, and the leading padding of 10 is where a chevron at depth 0 begins. The second column is
// 54 wide and the first takes the rest. Slides and fades are not set here; the tests that need
// them add a duration.
RowLayout twoColumns() {
    RowLayout layout;
    layout.columns = {RowColumn{RowColumn::kRest, 0, Qt::AlignLeft, {12, QFont::Medium}, RowFont{10}, {}},
                      RowColumn{54, 0, Qt::AlignRight, {11, QFont::DemiBold}, std::nullopt, {}}};
    layout.leadingPadding = 10;
    layout.trailingPadding = 8;
    layout.minimumHeight = 40;
    layout.gap = 4;
    layout.indent = 16;
    layout.disclosureWidth = 14;
    layout.disclosureHeight = 28;
    return layout;
}

// Builds a row whose names follow from its id: "root" answers to row-root and, with a disclosure,
// to toggle-root. The spoken value depends on the fill alone, so a row with any tint reads as
// selected.
DashboardRow row(const std::string& id, const QString& title, std::optional<RowTint> fill = std::nullopt,
                 RowDisclosure disclosure = RowDisclosure::none, int depth = 0) {
    DashboardRow made;
    made.id = id;
    made.name = QString::fromStdString("row-" + id);
    made.accessibleName = title + QStringLiteral(", label");
    made.accessibleValue = fill ? QStringLiteral("已选择") : QStringLiteral("未选择");
    made.content.cells = {RowCell{{title, DashboardPalette::primaryText, {}}, {QStringLiteral("detail"), DashboardPalette::tertiaryText, {}}, {}, {}},
                          RowCell{{QStringLiteral("42%"), DashboardPalette::secondaryText, {}}, {}, {}, {}}};
    made.content.fill = fill;
    made.content.depth = depth;
    made.content.disclosure = disclosure;
    // A leaf gets a toggle name too, although it shows no chevron; only none goes without.
    if (disclosure != RowDisclosure::none) made.disclosureName = QString::fromStdString("toggle-" + id);
    return made;
}

// The id doubles as the title, so a test can tell from a cell's text which row it belongs to.
std::vector<DashboardRow> rows(const std::vector<std::string>& ids) {
    std::vector<DashboardRow> made;
    for (const auto& id : ids) made.push_back(row(id, QString::fromStdString(id)));
    return made;
}

class DashboardRowListTest : public testing::InterfaceTest {
protected:
    // At a height of 200, three rows take 3 × 40 + 2 × 4 = 128 pixels and need no scrolling.
    void SetUp() override {
        InterfaceTest::SetUp();
        list = std::make_unique<DashboardRowList>();
        list->setRowLayout(twoColumns());
        list->resize(300, 200);
    }
    void show() {
        list->show();
        // Runs the pending show and layout events, so that row rectangles can be measured and
        // clicked.
        QCoreApplication::processEvents();
    }
    QPoint centre(const std::string& id) const { return list->rowRect(id).center(); }
    std::unique_ptr<DashboardRowList> list;
};

TEST_F(DashboardRowListTest, RowsAreKeptByIdSpanTheWidthAndSpeakTheirLabels) {
    list->setRows(rows({"a", "b", "c"}));
    show();
    // A persistent index follows its row through model changes, where a plain QModelIndex must not
    // be used after them.
    const QPersistentModelIndex b = list->indexOf("b");
    list->setCurrentIndex(b);
    // One update that removes a, moves c to the front and adds d, while b stays.
    list->setRows(rows({"c", "b", "d"}));
    EXPECT_EQ(list->ids(), (std::vector<std::string>{"c", "b", "d"}));
    ASSERT_TRUE(b.isValid()) << "a row that stays keeps its identity";
    EXPECT_EQ(list->currentIndex(), QModelIndex(b));
    EXPECT_EQ(list->rowRect("b").width(), list->viewport()->width());
    EXPECT_EQ(list->rowRect("b").height(), 40);
    EXPECT_EQ(list->rowRect("d").top() - list->rowRect("b").top(), 44) << "row and gap";
    EXPECT_EQ(list->indexNamed(QStringLiteral("row-d")), list->indexOf("d"));
    EXPECT_FALSE(list->indexNamed(QStringLiteral("row-a")).isValid());
    ASSERT_NE(list->content("d"), nullptr);
    EXPECT_EQ(list->content("d")->cells[0].title.text, QStringLiteral("d"));

    // Accessibility reads the rows through the model: label and value.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list.get());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->childCount(), 3);
    // Child 1 is the second row, b. It has no fill, so its description is the text for not
    // selected.
    EXPECT_EQ(view->child(1)->text(QAccessible::Name), QStringLiteral("b, label"));
    EXPECT_EQ(view->child(1)->text(QAccessible::Description), QStringLiteral("未选择"));
}

TEST_F(DashboardRowListTest, AClickOrAKeyActivatesAndTheChevronTogglesAlone) {
    std::vector<DashboardRow> shown = {row("root", "root", std::nullopt, RowDisclosure::expanded),
                                       row("leaf", "leaf", std::nullopt, RowDisclosure::leaf, 1)};
    list->setRows(shown);
    show();
    // The spies start after the rows are set and shown, so they count only what the clicks and
    // keys below cause.
    QSignalSpy activated(list.get(), &DashboardRowList::rowActivated);
    QSignalSpy toggled(list.get(), &DashboardRowList::disclosureToggled);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre("leaf"));
    ASSERT_EQ(activated.count(), 1);
    // takeFirst also empties the spy, which is why the count after the chevron click is compared
    // with 0.
    EXPECT_EQ(activated.takeFirst().at(0).value<std::string>(), "leaf");
    const QRect chevron = list->disclosureRect("root");
    ASSERT_FALSE(chevron.isEmpty());
    EXPECT_EQ(chevron.left(), 10);
    EXPECT_TRUE(list->disclosureRect("leaf").isEmpty()) << "a leaf keeps the slot but has no chevron";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, chevron.center());
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_EQ(activated.count(), 0) << "the chevron does not select the row";
    EXPECT_EQ(list->indexNamed(QStringLiteral("toggle-root")), list->indexOf("root"));

    list->setFocus();
    // Keys act on the current row, so root is made current before they are sent.
    list->setCurrentIndex(list->indexOf("root"));
    // The list only reports the toggle; what is shown changes when new rows are set. None are set
    // here, so root stays expanded and the count goes from 1 to 2 and stays there after Right.
    QTest::keyClick(list.get(), Qt::Key_Left);  // expanded: collapses
    EXPECT_EQ(toggled.count(), 2);
    QTest::keyClick(list.get(), Qt::Key_Right);  // still shown expanded: nothing to open
    EXPECT_EQ(toggled.count(), 2);
    QTest::keyClick(list.get(), Qt::Key_Space);
    EXPECT_EQ(activated.count(), 1);
    // Moves the current row from root to leaf without activating it, so the second activation
    // comes from Return.
    QTest::keyClick(list.get(), Qt::Key_Down);
    QTest::keyClick(list.get(), Qt::Key_Return);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(1).at(0).value<std::string>(), "leaf");
}

TEST_F(DashboardRowListTest, RowsThatChangePlaceSlideFromWhereTheyWere) {
    RowLayout layout = twoColumns();
    layout.slideMilliseconds = 250;
    list->setRowLayout(layout);
    list->setRows(rows({"a", "b", "c"}));
    show();
    // With rows 44 apart, b rests at 44 and c at 88. These are read before the update, as the
    // rectangles follow the rows while they slide.
    const int bottom = list->rowRect("c").top();
    const int middle = list->rowRect("b").top();

    list->setRows(rows({"c", "a", "b"}));
    EXPECT_TRUE(list->isSliding());
    EXPECT_EQ(list->rowRect("c").top(), bottom) << "it starts from where it was";
    EXPECT_EQ(list->rowRect("a").top(), 0) << "a row the move pushed down starts where it was too";
    // The resting place of a is now 44 but it is still drawn at 0, so its offset cannot be zero.
    EXPECT_NE(list->slideOffset("a"), 0);
    // Bounds the loop at five seconds, so a slide that never ends fails the checks below instead
    // of hanging the test.
    QElapsedTimer waited;
    waited.start();
    while (list->isSliding() && waited.elapsed() < 5000) QCoreApplication::processEvents();
    EXPECT_EQ(list->rowRect("c").top(), 0);
    // In the order c, a, b the last row rests at 88, where c was before.
    EXPECT_EQ(list->rowRect("b").top(), bottom);

    // Rows that change place because others left slide as well; figures alone move nothing.
    list->setRows(rows({"b"}));
    // Alone in the list, b belongs at 0 but begins its slide from 88.
    EXPECT_EQ(list->rowRect("b").top(), bottom);
    EXPECT_TRUE(list->isSliding());
    // Jumps to the resting places without waiting out the 250 milliseconds.
    list->finishAnimations();
    EXPECT_EQ(list->rowRect("b").top(), 0);
    std::vector<DashboardRow> same = rows({"b"});
    same[0].content.cells[1].title.text = QStringLiteral("43%");
    list->setRows(same);
    EXPECT_FALSE(list->isSliding());
    (void)middle;
}

TEST_F(DashboardRowListTest, ARowArrivingAboveKeepsTheReadRowInPlace) {
    list->setKeepsTopRowInPlace(true);
    std::vector<std::string> ids;
    for (int i = 0; i < 30; ++i) ids.push_back(std::to_string(i));
    list->setRows(rows(ids));
    show();
    QScrollBar* bar = list->verticalScrollBar();
    // Thirty rows take 30 × 40 + 29 × 4 = 1316 pixels, far more than the view shows, so the
    // position set next is within the bar's range.
    ASSERT_GT(bar->maximum(), 5 * 44);
    // Row 5 begins at 220, so a scroll value of 230 leaves it topmost with its first 10 pixels cut
    // off.
    bar->setValue(5 * 44 + 10);
    const int offset = list->rowRect("5").top();
    // The row above pushes row 5 from 220 to 264 in the content. Its top on screen stays the same
    // only if the scroll value grows by 44 too.
    ids.insert(ids.begin(), "new");
    list->setRows(rows(ids));
    EXPECT_EQ(list->rowRect("5").top(), offset);
}

TEST_F(DashboardRowListTest, PaintsFillBadgeAndFadesAChangedFill) {
    RowLayout layout = twoColumns();
    layout.fillFadeMilliseconds = 140;
    list->setRowLayout(layout);
    DashboardRow selected = row("a", "a", RowTint{DashboardPalette::accentFill, 1});
    selected.content.cells[0].badge = CapsuleLook{QStringLiteral("主要负载进程"), DashboardPalette::danger,
                                                  DashboardPalette::dangerFill, 1, false, 6, 5, -1, 5, 2};
    list->setRows({selected, row("b", "b")});
    show();
    QImage image(list->size(), QImage::Format_ARGB32);
    // White shows through where nothing is painted, which is how row b, having no fill, is
    // recognised.
    image.fill(Qt::white);
    list->render(&image);
    const QRect a = list->rowRect("a");
    // Four pixels from the left is inside the leading padding of 10, so no text covers the fill
    // there.
    EXPECT_EQ(image.pixelColor(a.left() + 4, a.center().y()), DashboardPalette::accentFill.color());
    EXPECT_EQ(image.pixelColor(list->rowRect("b").left() + 4, list->rowRect("b").center().y()), QColor(Qt::white));
    // The badge's fill after the title, where the kit's badge would draw it.
    int dangerFill = 0;
    // Scans one line of pixels near the title and counts exact matches only. Blended edges and the
    // badge's letters do not count, so a good number of matches is asked for, not a full width.
    for (int x = a.left() + 14; x < a.center().x() + 60; ++x) {
        if (image.pixelColor(x, a.top() + 12) == DashboardPalette::dangerFill.color()) ++dangerFill;
    }
    EXPECT_GT(dangerFill, 10);

    // The fill moves from a to b. The fade is read straight after the update: it has no starting
    // tint, since b had none, and its progress is still below 1.
    list->setRows({row("a", "a"), row("b", "b", RowTint{DashboardPalette::accentFill, 1})});
    EXPECT_TRUE(list->isFading());
    const auto fade = list->fillFade("b");
    ASSERT_TRUE(fade.has_value());
    EXPECT_FALSE(fade->first.has_value()) << "from clear";
    EXPECT_LT(fade->second, 1.0);
}

// A cell whose title or detail the row cuts offers its whole text, as plain text; a
// cell shown whole offers nothing.
TEST_F(DashboardRowListTest, ACutCellOffersItsWholeText) {
    // Both too long for the row and wrapped in tags, so one name tests the cut and the treatment
    // of markup.
    const QString longName = QStringLiteral("<b>quelvara-long-named-burner-with-a-name-far-too-long-for-its-row</b>");
    list->setRows({row("short", QStringLiteral("make")), row("long", longName)});
    show();
    // Asks the delegate about the point x pixels into the row at half its height; an empty answer
    // means the cell there is whole.
    const auto cutAt = [&](const std::string& id, int x) {
        const QRect rect = list->rowRect(id);
        return list->rowDelegate()->cutCellText(rect, *list->content(id), QPointF(rect.left() + x, rect.center().y()));
    };
    EXPECT_EQ(cutAt("short", 30), QString());
    // The short detail is not cut itself, but the answer holds the whole cell, title and detail on
    // separate lines.
    EXPECT_EQ(cutAt("long", 30), longName + QStringLiteral("\ndetail"));
    // Twenty pixels from the right edge is past the trailing padding of 8 and inside the 54-pixel
    // figure column.
    EXPECT_EQ(cutAt("long", list->rowRect("long").width() - 20), QString()) << "the figure beside it is whole";
    // Qt shows a tool tip that looks like rich text as formatted text, so the tags must not reach
    // it unescaped.
    EXPECT_EQ(wholeTextToolTip(longName).contains(QStringLiteral("<b>")), false) << "markup is shown as text";
}

}  // namespace
}  // namespace quelvara

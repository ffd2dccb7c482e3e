/*
 * Checks that two id-keyed containers update by difference rather than by rebuilding: an item
 * model fed whole row lists through setRows(), and a column of widgets fed id lists through
 * sync(). Each test applies a first state, takes handles or signal spies, applies a second state
 * and compares what survived. The handles have to be taken between the two updates, since they are
 * what tells a kept row from one made again under the same id. The model tests share a fixture
 * holding the model and Qt's checker; the column test counts creations and updates instead.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>
#include <string>
#include <vector>

#include "shell/SharedInterfaceTestSupport.h"
#include "shell/common/KeyedItemModel.h"
#include "shell/common/KeyedWidgetColumn.h"

namespace quelvara {
namespace {

// The second cell carries its figure twice, as text and as a raw value: for 4 the text is "4%" and
// the value 4.0. The tests read both to tell the display text from what ValueRole returns.
KeyedRow row(const std::string& id, const QString& name, double cpu, std::vector<KeyedRow> children = {}) {
    return KeyedRow{id,
                    {KeyedCell{name, name, std::nullopt, {}, {}},
                     KeyedCell{QString::number(cpu, 'f', 0) + QLatin1Char('%'), cpu, DashboardPalette::danger, {}, {}}},
                    std::move(children)};
}

// Walks one level through index() and idAt(), so the result is the order a view would show. The
// default parent is invalid and means the top level; children are not included.
std::vector<std::string> idsAt(const KeyedItemModel& model, const QModelIndex& parent = {}) {
    std::vector<std::string> ids;
    for (int i = 0; i < model.rowCount(parent); ++i) ids.push_back(model.idAt(model.index(i, 0, parent)));
    return ids;
}

class KeyedItemModelTest : public testing::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        model.setHeaderTitles({QStringLiteral("名称"), QStringLiteral("CPU")});
        // Qt's own checker of the model contract, on every change.
        tester = std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // Two columns, to match the two cells that row() builds.
    KeyedItemModel model{2};
    // Declared after the model, so it is destroyed first, while the model it watches still exists.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(KeyedItemModelTest, InsertRemoveAndMoveKeepTheRowsThatStay) {
    model.setRows({row("a", "A", 1), row("b", "B", 2), row("c", "C", 3)});
    ASSERT_EQ(idsAt(model), (std::vector<std::string>{"a", "b", "c"}));
    // A persistent index follows its row through insert, remove and move signals but turns invalid
    // when the row is removed or the model is reset. That makes it the proof that b and c were
    // kept.
    QPersistentModelIndex b = model.indexForId("b");
    QPersistentModelIndex c = model.indexForId("c");
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // "a" goes, "d" comes, "c" moves before "b".
    model.setRows({row("c", "C", 3), row("d", "D", 4), row("b", "B", 2)});
    EXPECT_EQ(idsAt(model), (std::vector<std::string>{"c", "d", "b"}));
    // Without "a" the list is b, c; moving c up gives c, b; inserting d between them gives c, d,
    // b. Taking c out and putting it back would also reach this order, but with two removals and
    // no move.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_TRUE(b.isValid());
    ASSERT_TRUE(c.isValid());
    EXPECT_EQ(model.idAt(b), "b");
    EXPECT_EQ(b.row(), 2);
    EXPECT_EQ(c.row(), 0);
    EXPECT_FALSE(model.indexForId("a").isValid());
    // The same cell is read by its display role, its raw value and its colour, each of which row()
    // sets on its own.
    EXPECT_EQ(model.data(model.indexForId("d", 1)).toString(), QStringLiteral("4%"));
    EXPECT_EQ(model.data(model.indexForId("d", 1), KeyedItemModel::ValueRole).toDouble(), 4.0);
    EXPECT_EQ(model.data(model.indexForId("d", 1), Qt::ForegroundRole).value<QColor>(), DashboardPalette::danger.color());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("CPU"));
}

TEST_F(KeyedItemModelTest, OnlyChangedCellsAreAnnounced) {
    model.setRows({row("a", "A", 1), row("b", "B", 2)});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setRows({row("a", "A", 1), row("b", "B", 2)});
    // A second list with equal content must stay silent, or views would repaint with each
    // unchanged update.
    EXPECT_EQ(changed.count(), 0);
    model.setRows({row("a", "A", 1), row("b", "B", 5)});
    ASSERT_EQ(changed.count(), 1);
    // The first two arguments of dataChanged are the top-left and bottom-right index. Both lie in
    // column 1, so the unchanged name cell of "b" is outside the announced range.
    const auto from = changed.at(0).at(0).value<QModelIndex>();
    const auto to = changed.at(0).at(1).value<QModelIndex>();
    EXPECT_EQ(model.idAt(from), "b");
    EXPECT_EQ(from.column(), 1);
    EXPECT_EQ(to.column(), 1);
}

TEST_F(KeyedItemModelTest, AKeptRowStaysAsItIsAndRowsAreFoundByName) {
    std::vector<KeyedRow> rows{row("a", "A", 1), row("b", "B", 2)};
    // The name is set on the first row alone; the lookup of "row-b" has to fail, because a row
    // without a name is not given one from its id.
    rows[0].name = QStringLiteral("row-a");
    rows[0].cells[0].accessibleDescription = QStringLiteral("已选择");
    rows[0].cells[0].hint = QStringLiteral("hint");
    model.setRows(rows);
    EXPECT_EQ(model.indexForName(QStringLiteral("row-a")), model.indexForId("a"));
    EXPECT_FALSE(model.indexForName(QStringLiteral("row-b")).isValid());
    EXPECT_EQ(model.data(model.indexForId("a"), Qt::AccessibleDescriptionRole).toString(), QStringLiteral("已选择"));
    EXPECT_EQ(model.data(model.indexForId("a"), Qt::WhatsThisRole).toString(), QStringLiteral("hint"));

    // A kept row is neither compared nor announced, even moved; its cells stay.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The last field marks the row as kept. Its name and cells are empty here, so handling it like
    // an ordinary row would wipe what the model holds; the checks below still find "1%" and
    // "row-a".
    KeyedRow kept{"a", {}, {}, {}, true};
    model.setRows({row("b", "B", 5), kept});
    EXPECT_EQ(idsAt(model), (std::vector<std::string>{"b", "a"}));
    // The one announcement belongs to "b", whose figure goes from 2 to 5. "a" moves from row 0 to
    // row 1 without a data change.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(model.idAt(changed.at(0).at(0).value<QModelIndex>()), "b");
    EXPECT_EQ(model.data(model.indexForId("a", 1)).toString(), QStringLiteral("1%"));
    EXPECT_EQ(model.data(model.indexForId("a"), KeyedItemModel::NameRole).toString(), QStringLiteral("row-a"));
}

TEST_F(KeyedItemModelTest, SelectionAndExpansionSurviveAnUpdate) {
    model.setRows({row("app", "App", 50, {row("w1", "worker", 20), row("w2", "worker", 30)}), row("other", "O", 1)});
    QTreeView view;
    view.setModel(&model);
    view.expand(model.indexForId("app"));
    // The Rows flag selects every column of the row. selectedRows() below returns just fully
    // selected rows, so selecting a single cell would leave it empty.
    view.selectionModel()->select(model.indexForId("w2"), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view.setCurrentIndex(model.indexForId("w2"));

    // The source climbs, a worker goes, a new one comes, the kept one changes.
    model.setRows({row("other", "O", 1), row("app", "App", 60, {row("w3", "worker", 5), row("w2", "worker", 55)})});
    EXPECT_EQ(idsAt(model), (std::vector<std::string>{"other", "app"}));
    EXPECT_EQ(idsAt(model, model.indexForId("app")), (std::vector<std::string>{"w3", "w2"}));
    EXPECT_TRUE(view.isExpanded(model.indexForId("app")));
    const auto selected = view.selectionModel()->selectedRows();
    // The worker's parent moves and its sibling is replaced in the same update, yet one selected
    // row must remain, with the id it had before.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(model.idAt(selected.front()), "w2");
    // The current index is kept apart from the selection in Qt, so it is checked by itself.
    EXPECT_EQ(model.idAt(view.currentIndex()), "w2");
    EXPECT_EQ(model.parent(model.indexForId("w2")), model.indexForId("app"));

    // A whole subtree that goes takes its children's ids with it.
    model.setRows({row("other", "O", 1)});
    // No list named "w2" as removed; its parent "app" went, and the id lookup must not keep an
    // entry for a row that no longer exists.
    EXPECT_FALSE(model.indexForId("w2").isValid());
    EXPECT_TRUE(view.selectionModel()->selectedRows().isEmpty());
}

TEST_F(KeyedItemModelTest, SortingUsesTheRawValueAndRepeatedIdsCountOnce) {
    // The last row repeats the id "a". Ids are the keys, so the first one stands and the model
    // ends up with three rows, not four.
    model.setRows({row("a", "A", 9), row("b", "B", 10), row("c", "C", 100), row("a", "again", 0)});
    EXPECT_EQ(idsAt(model), (std::vector<std::string>{"a", "b", "c"}));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // With ValueRole the proxy compares the numbers 9, 10 and 100, so descending order is c, b, a.
    proxy.setSortRole(KeyedItemModel::ValueRole);
    proxy.sort(1, Qt::DescendingOrder);
    // As texts "9%" would come first; as values 100 does.
    EXPECT_EQ(model.idAt(proxy.mapToSource(proxy.index(0, 0))), "c");
    // The proxy has its own indexes; idAt() needs one of the source model, hence mapToSource().
    EXPECT_EQ(model.idAt(proxy.mapToSource(proxy.index(2, 0))), "a");
}

// A row widget that counts its updates.
class RowLabel : public QLabel {
public:
    explicit RowLabel(const std::string& id) : id(id) { setObjectName(QString::fromStdString("row-" + id)); }
    std::string id;
    int updates = 0;
};

TEST(KeyedWidgetColumn, KeepsMovesAndDeletesRowWidgets) {
    // This test has no fixture, and Qt needs an application object before the first widget is
    // made.
    testing::testApplication();
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(new QLabel(QStringLiteral("header")));
    layout->addStretch(1);
    // The rows start at layout position 1, behind the header. The column shares the layout with
    // items it does not own, and has to keep its rows between them.
    KeyedWidgetColumn<RowLabel> column(layout, 1);
    int made = 0;
    const auto make = [&](const std::string& id) {
        ++made;
        return new RowLabel(id);
    };
    const auto update = [](RowLabel* row, std::size_t index) {
        // The counter shows how often a row was visited; the text records the position handed in
        // with the last visit.
        ++row->updates;
        row->setText(QString::number(index));
    };

    column.sync({"a", "b", "c"}, make, update);
    EXPECT_EQ(made, 3);
    RowLabel* a = column.widget("a");
    RowLabel* c = column.widget("c");
    // "b" is about to go, so it is held in a QPointer, which turns null when the widget is
    // destroyed. A plain pointer would dangle.
    QPointer<RowLabel> b = column.widget("b");
    EXPECT_EQ(layout->indexOf(a), 1);

    // "b" is dropped, "c" and "a" swap order, "d" is new, and the second "a" must not produce
    // another row or another update.
    column.sync({"c", "a", "d", "a"}, make, update);
    EXPECT_EQ(made, 4);  // only "d" is new
    EXPECT_EQ(column.widget("a"), a);
    EXPECT_EQ(column.widget("c"), c);
    // The column forgets the widget at once, while the widget itself may live until its deferred
    // delete is handled below.
    EXPECT_EQ(column.widget("b"), nullptr);
    EXPECT_EQ(column.ids(), (std::vector<std::string>{"c", "a", "d"}));
    EXPECT_EQ(layout->indexOf(c), 1);
    EXPECT_EQ(layout->indexOf(a), 2);
    EXPECT_EQ(layout->indexOf(column.widget("d")), 3);
    EXPECT_EQ(a->text(), QStringLiteral("1"));
    // One update for each sync(); the repeated id in the second list does not add a third.
    EXPECT_EQ(a->updates, 2);
    // The header before and the stretch after the rows stay where they were.
    EXPECT_NE(qobject_cast<QLabel*>(layout->itemAt(0)->widget()), nullptr);
    EXPECT_NE(layout->itemAt(layout->count() - 1)->spacerItem(), nullptr);
    // No event loop runs here, so pending deferred deletes have to be sent by hand before the
    // pointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
}

}  // namespace
}  // namespace quelvara

#pragma once

#include <QAbstractItemModel>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "shell/common/DashboardPalette.h"

namespace quelvara {

// One cell: the finished text (display), the raw value (sorting, charts) and
// optional extras.
struct KeyedCell {
    QString text;
    QVariant value;
    std::optional<SRGBColor> color;
    QString symbol;
    QString accessibleText;

    bool operator==(const KeyedCell& other) const {
        return text == other.text && value == other.value && color == other.color && symbol == other.symbol &&
               accessibleText == other.accessibleText;
    }
};

// One row, its cells and its child rows.
struct KeyedRow {
    std::string id;
    std::vector<KeyedCell> cells;
    std::vector<KeyedRow> children;
};

// A list, tree or table whose rows are keyed by id. setRows() diffs the new rows
// against the current ones at every level: rows that stay keep their index
// identity (so selection, expansion and scroll position survive), rows that went
// are removed, new rows inserted and reordered rows moved with the model's
// begin/end calls, and dataChanged covers only the cells that changed.
// Ids are unique among siblings (a repeated id is dropped); indexForId() finds
// a row anywhere, so ids meant for it are unique in the whole model.
class KeyedItemModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        ValueRole = Qt::UserRole + 1,  // KeyedCell::value
        SymbolRole,                    // KeyedCell::symbol
        IdRole,                        // the row's id, as a QString
    };

    explicit KeyedItemModel(int columnCount = 1, QObject* parent = nullptr);
    ~KeyedItemModel() override;

    void setRows(std::vector<KeyedRow> rows);
    void setHeaderTitles(const QStringList& titles);

    QModelIndex indexForId(const std::string& id, int column = 0) const;
    std::string idAt(const QModelIndex& index) const;
    // The cell at an index, or null.
    const KeyedCell* cellAt(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Node;

    Node* nodeAt(const QModelIndex& index) const;
    QModelIndex indexOf(Node* node, int column = 0) const;
    void syncChildren(Node* parent, std::vector<KeyedRow>& rows);
    void updateCells(Node* node, std::vector<KeyedCell>& cells);
    void forget(Node* node);
    void renumber(Node* parent, std::size_t from);

    int columns_;
    QStringList headers_;
    std::unique_ptr<Node> root_;
    std::unordered_map<std::string, Node*> byId_;
};

}  // namespace quelvara

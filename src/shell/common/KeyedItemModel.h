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

// Equal values; at once when both share one storage, as the cells of a row
// handed on unchanged do.
inline bool sameText(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}
inline bool sameVariant(const QVariant& a, const QVariant& b) {
    return (a.metaType() == b.metaType() && a.isValid() && a.constData() == b.constData()) || a == b;
}

// One cell: the finished text (display), the raw value (sorting, charts) and
// optional extras: what accessibility says of it, and what a delegate paints
// beyond the text (`look`, a value of the delegate's own type).
struct KeyedCell {
    QString text;
    QVariant value;
    std::optional<SRGBColor> color;
    QString symbol;
    QString accessibleText;
    QString accessibleDescription{};
    QString hint{};
    QVariant look{};

    bool operator==(const KeyedCell& other) const {
        return sameText(text, other.text) && value == other.value && color == other.color &&
               sameText(symbol, other.symbol) && sameText(accessibleText, other.accessibleText) &&
               sameText(accessibleDescription, other.accessibleDescription) && sameText(hint, other.hint) &&
               sameVariant(look, other.look);
    }
};

// One row, its cells and its child rows. `name` is the row's fixed identifier
// for interface automation, as a widget's objectName is. A row that `keeps`
// stays as the row of its id is now, cells and children (a new row cannot keep).
struct KeyedRow {
    std::string id;
    std::vector<KeyedCell> cells;
    std::vector<KeyedRow> children;
    QString name{};
    bool keeps = false;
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
        NameRole,                      // KeyedRow::name
        LookRole,                      // KeyedCell::look
    };

    explicit KeyedItemModel(int columnCount = 1, QObject* parent = nullptr);
    ~KeyedItemModel() override;

    void setRows(std::vector<KeyedRow> rows);
    void setHeaderTitles(const QStringList& titles);

    QModelIndex indexForId(const std::string& id, int column = 0) const;
    // The row whose name is `name`, anywhere in the model; invalid when none is.
    QModelIndex indexForName(const QString& name) const;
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
    void updateCells(Node* node, KeyedRow& row);
    void forget(Node* node);
    void renumber(Node* parent, std::size_t from);

    int columns_;
    QStringList headers_;
    std::unique_ptr<Node> root_;
    std::unordered_map<std::string, Node*> byId_;
};

}  // namespace quelvara

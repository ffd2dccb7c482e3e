/*
 * Keeps a tree of keyed rows and turns each new set of rows into remove, move, insert and change
 * notices for the attached views. setRows() passes the list to syncChildren(), which matches one
 * level of siblings by id and then calls itself for the children of rows not marked `keeps`.
 * Indexes carry a pointer to their node and byId_ points at the same nodes, so a node is moved,
 * not recreated, while its id stays among its siblings. Structural changes sit between the model's
 * begin and end calls, with row numbers brought up to date before the end call.
 */
#include "shell/common/KeyedItemModel.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace quelvara {

// Owned by its parent's `children`. The unique_ptr keeps the node's address fixed when the vector
// shifts, which the pointers in indexes and byId_ rely on.
struct KeyedItemModel::Node {
    std::string id;
    QString name;
    std::vector<KeyedCell> cells;
    std::vector<std::unique_ptr<Node>> children;
    Node* parent = nullptr;
    int row = 0;  // position among its siblings, kept current by renumber()
};

// At least one column exists, even for a count of 0. The root is never shown and has no cells; its
// children are the top-level rows.
KeyedItemModel::KeyedItemModel(int columnCount, QObject* parent)
    : QAbstractItemModel(parent), columns_(std::max(1, columnCount)), root_(std::make_unique<Node>()) {}

KeyedItemModel::~KeyedItemModel() = default;

void KeyedItemModel::setHeaderTitles(const QStringList& titles) {
    headers_ = titles;
    emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

void KeyedItemModel::setRows(std::vector<KeyedRow> rows) { syncChildren(root_.get(), rows); }

// Has to run before the matching end call, because views may then ask for indexes, and indexOf()
// takes the position from `row`.
void KeyedItemModel::renumber(Node* parent, std::size_t from) {
    for (std::size_t i = from; i < parent->children.size(); ++i) parent->children[i]->row = static_cast<int>(i);
}

// Drops the whole subtree from byId_ before its nodes are destroyed. The pointer check matters
// when an id occurs under two parents: the entry may belong to the other node and must then stay.
void KeyedItemModel::forget(Node* node) {
    const auto found = byId_.find(node->id);
    if (found != byId_.end() && found->second == node) byId_.erase(found);
    for (auto& child : node->children) forget(child.get());
}

// Consumes `rows`: repeated ids are erased and changed cells moved out.
void KeyedItemModel::syncChildren(Node* parent, std::vector<KeyedRow>& rows) {
    auto& children = parent->children;
    if (rows.empty() && children.empty()) return;
    // The usual tick: the same rows in the same order; only cells may differ.
    const bool sameOrder = rows.size() == children.size() &&
                           std::equal(rows.begin(), rows.end(), children.begin(),
                                      [](const KeyedRow& row, const auto& child) { return row.id == child->id; });
    if (sameOrder) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The row's own cells and children may be empty here; going on would wipe the ones the
            // node holds.
            if (rows[i].keeps) continue;
            updateCells(children[i].get(), rows[i]);
            syncChildren(children[i].get(), rows[i].children);
        }
        return;
    }
    // Siblings with a repeated id: the first one counts.
    {
        // This can wait until after the quick path: current siblings have unique ids, so a list
        // with a repeat never matches them.
        std::unordered_set<std::string> seen;
        std::erase_if(rows, [&seen](const KeyedRow& row) { return !seen.insert(row.id).second; });
    }
    const QModelIndex parentIndex = parent == root_.get() ? QModelIndex() : indexOf(parent);

    // 1. Rows whose id went, in runs from the end so earlier positions stay put.
    std::unordered_set<std::string> wanted;
    wanted.reserve(rows.size());
    for (const auto& row : rows) wanted.insert(row.id);
    // With a, b, c, d present and a, d wanted, d stays, then `last` is 2 and `first` goes down to
    // 1, so b and c leave in one removal.
    for (int last = static_cast<int>(children.size()) - 1; last >= 0;) {
        if (wanted.count(children[static_cast<std::size_t>(last)]->id)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !wanted.count(children[static_cast<std::size_t>(first - 1)]->id)) --first;
        beginRemoveRows(parentIndex, first, last);
        for (int i = first; i <= last; ++i) forget(children[static_cast<std::size_t>(i)].get());
        children.erase(children.begin() + first, children.begin() + last + 1);
        renumber(parent, static_cast<std::size_t>(first));
        endRemoveRows();
        last = first - 1;
    }

    // 2. Walk the new order: a row already here moves up into place, a new one is inserted.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& id = rows[i].id;
        if (i < children.size() && children[i]->id == id) continue;
        std::size_t found = i;
        while (found < children.size() && children[found]->id != id) ++found;
        // Positions before i already match, so a row found here lies further down and moves up.
        // Going from a, b, c to c, a, b takes one move, from 2 to 0, after which a and b are in
        // place.
        if (found < children.size()) {
            beginMoveRows(parentIndex, static_cast<int>(found), static_cast<int>(found), parentIndex,
                          static_cast<int>(i));
            std::unique_ptr<Node> moving = std::move(children[found]);
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(found));
            children.insert(children.begin() + static_cast<std::ptrdiff_t>(i), std::move(moving));
            renumber(parent, i);
            endMoveRows();
            continue;
        }
        // A run of new rows goes in with one insertion.
        std::size_t end = i + 1;
        // The run stops at the first id that is already a child. With a, d present and a, b, c, d
        // wanted, i is 1 and `end` reaches 3, so rows 1 to 2 are inserted together.
        while (end < rows.size() && !std::any_of(children.begin() + static_cast<std::ptrdiff_t>(i), children.end(),
                                                 [&](const auto& child) { return child->id == rows[end].id; })) {
            ++end;
        }
        beginInsertRows(parentIndex, static_cast<int>(i), static_cast<int>(end - 1));
        for (std::size_t k = i; k < end; ++k) {
            auto node = std::make_unique<Node>();
            node->id = rows[k].id;
            node->name = rows[k].name;
            node->parent = parent;
            // Copied, not moved: step 3 compares these cells with the node's again, and emptied
            // ones would overwrite what was just stored.
            node->cells = rows[k].cells;
            // Each node holds exactly columns_ cells, so cellAt() can index by column.
            node->cells.resize(static_cast<std::size_t>(columns_));
            // If the id also exists under another parent, the later insertion takes over the
            // entry.
            byId_[node->id] = node.get();
            children.insert(children.begin() + static_cast<std::ptrdiff_t>(k), std::move(node));
        }
        renumber(parent, i);
        endInsertRows();
        // Their children come in below, through the same walk.
        i = end - 1;
    }

    // 3. Changed cells, then each row's own children.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // From here on children and rows agree index by index, as both hold the same unique ids in
        // the same order.
        if (rows[i].keeps) continue;
        Node* node = children[i].get();
        updateCells(node, rows[i]);
        syncChildren(node, rows[i].children);
    }
}

// Brings one node up to date and reports it with a single signal. Short rows are padded with empty
// cells and longer ones trimmed to the column count.
void KeyedItemModel::updateCells(Node* node, KeyedRow& row) {
    std::vector<KeyedCell>& cells = row.cells;
    cells.resize(static_cast<std::size_t>(columns_));
    int first = -1;
    int last = -1;
    if (!sameText(node->name, row.name)) {
        node->name = std::move(row.name);
        // The name belongs to the row, so its change is reported on column 0.
        first = last = 0;
    }
    for (int column = 0; column < columns_; ++column) {
        auto& current = node->cells[static_cast<std::size_t>(column)];
        auto& next = cells[static_cast<std::size_t>(column)];
        if (current == next) continue;
        current = std::move(next);
        if (first < 0) first = column;
        last = column;
    }
    // One range runs from the first to the last change: if columns 1 and 3 differ, column 2 is
    // reported too.
    if (first >= 0) emit dataChanged(indexOf(node, first), indexOf(node, last));
}

// An invalid index, or one of another model, stands for the root, which is how Qt addresses the
// top level.
KeyedItemModel::Node* KeyedItemModel::nodeAt(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return root_.get();
    return static_cast<Node*>(index.internalPointer());
}

QModelIndex KeyedItemModel::indexOf(Node* node, int column) const {
    // The null test serves parent(), which passes the root's own missing parent when given another
    // model's index.
    if (!node || node == root_.get()) return {};
    return createIndex(node->row, column, node);
}

QModelIndex KeyedItemModel::indexForId(const std::string& id, int column) const {
    const auto found = byId_.find(id);
    if (found == byId_.end() || column < 0 || column >= columns_) return {};
    return indexOf(found->second, column);
}

QModelIndex KeyedItemModel::indexForName(const QString& name) const {
    // Depth first: the lists that look rows up by name are short or searched rarely.
    std::vector<Node*> pending{root_.get()};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (node != root_.get() && node->name == name) return indexOf(node);
        // Pushed in reverse so that the first child is popped first; of several rows with one
        // name, the topmost is found.
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) pending.push_back(it->get());
    }
    return {};
}

std::string KeyedItemModel::idAt(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return {};
    return nodeAt(index)->id;
}

const KeyedCell* KeyedItemModel::cellAt(const QModelIndex& index) const {
    // The check cannot be left to nodeAt(): it would answer with the root, which has no cells to
    // index.
    if (!index.isValid() || index.model() != this || index.column() >= columns_) return nullptr;
    return &nodeAt(index)->cells[static_cast<std::size_t>(index.column())];
}

QModelIndex KeyedItemModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= columns_ || row < 0) return {};
    // Children hang on column 0 alone; rowCount() follows the same rule.
    if (parent.isValid() && parent.column() != 0) return {};
    Node* owner = nodeAt(parent);
    if (row >= static_cast<int>(owner->children.size())) return {};
    return createIndex(row, column, owner->children[static_cast<std::size_t>(row)].get());
}

QModelIndex KeyedItemModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    return indexOf(nodeAt(child)->parent);
}

int KeyedItemModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    return static_cast<int>(nodeAt(parent)->children.size());
}

int KeyedItemModel::columnCount(const QModelIndex&) const { return columns_; }

QVariant KeyedItemModel::data(const QModelIndex& index, int role) const {
    const KeyedCell* cell = cellAt(index);
    if (!cell) return {};
    switch (role) {
        case Qt::DisplayRole:
            return cell->text;
        case Qt::ForegroundRole:
            return cell->color ? QVariant(cell->color->color()) : QVariant();
        case Qt::AccessibleTextRole:
            // Without a text of its own for accessibility, the cell offers its displayed text.
            return cell->accessibleText.isEmpty() ? cell->text : cell->accessibleText;
        case Qt::AccessibleDescriptionRole:
            return cell->accessibleDescription;
        case Qt::WhatsThisRole:
            return cell->hint.isEmpty() ? QVariant() : QVariant(cell->hint);
        case LookRole:
            return cell->look;
        case NameRole:
            return nodeAt(index)->name;
        case ValueRole:
            return cell->value;
        case SymbolRole:
            return cell->symbol;
        case IdRole:
            return QString::fromStdString(nodeAt(index)->id);
        default:
            return {};
    }
}

QVariant KeyedItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Columns beyond the titles given get no title from the model.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size()) {
        return headers_[section];
    }
    return {};
}

QHash<int, QByteArray> KeyedItemModel::roleNames() const {
    // Extends the base names, so the standard roles stay reachable by name.
    auto names = QAbstractItemModel::roleNames();
    names[ValueRole] = "value";
    names[SymbolRole] = "symbol";
    names[IdRole] = "id";
    names[NameRole] = "name";
    names[LookRole] = "look";
    return names;
}

}  // namespace quelvara

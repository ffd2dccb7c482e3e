#pragma once

#include <QBoxLayout>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quelvara {

// Keeps one row widget per id in a box layout, in the order of the ids: widgets
// of ids that stay are kept and only updated, a new order moves the widgets, and
// widgets of vanished ids are deleted (later, so a row may be the caller).
// The rows sit in the layout from `firstIndex` on; items before them (a header)
// and after them (a stretch) are left alone. For the few rows of a card; a list
// that can grow long is a DashboardRowList.
template <class RowWidget>
class KeyedWidgetColumn {
public:
    using Make = std::function<RowWidget*(const std::string& id)>;
    using Update = std::function<void(RowWidget* row, std::size_t index)>;

    explicit KeyedWidgetColumn(QBoxLayout* layout, int firstIndex = 0) : layout_(layout), firstIndex_(firstIndex) {}
    KeyedWidgetColumn(const KeyedWidgetColumn&) = delete;
    KeyedWidgetColumn& operator=(const KeyedWidgetColumn&) = delete;

    void sync(const std::vector<std::string>& ids, const Make& make, const Update& update) {
        std::unordered_set<std::string> wanted;
        std::vector<std::string> order;
        order.reserve(ids.size());
        for (const auto& id : ids) {
            if (wanted.insert(id).second) order.push_back(id);  // a repeated id counts once
        }
        for (auto it = rows_.begin(); it != rows_.end();) {
            if (wanted.count(it->first)) {
                ++it;
                continue;
            }
            QWidget* gone = it->second;
            layout_->removeWidget(gone);
            gone->hide();
            gone->deleteLater();
            it = rows_.erase(it);
        }
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::string& id = order[i];
            RowWidget* row = nullptr;
            if (auto found = rows_.find(id); found != rows_.end()) {
                row = found->second;
            } else {
                row = make(id);
                rows_.emplace(id, row);
            }
            const int position = firstIndex_ + static_cast<int>(i);
            if (layout_->indexOf(row) != position) {
                layout_->removeWidget(row);
                layout_->insertWidget(position, row);
            }
            update(row, i);
        }
        ids_ = std::move(order);
    }

    RowWidget* widget(const std::string& id) const {
        const auto found = rows_.find(id);
        return found == rows_.end() ? nullptr : found->second;
    }
    const std::vector<std::string>& ids() const { return ids_; }
    std::size_t size() const { return ids_.size(); }

private:
    QBoxLayout* layout_;
    int firstIndex_;
    std::unordered_map<std::string, RowWidget*> rows_;
    std::vector<std::string> ids_;
};

}  // namespace quelvara

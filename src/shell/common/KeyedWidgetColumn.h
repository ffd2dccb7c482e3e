#pragma once

#include <QBoxLayout>
#include <QEasingCurve>
#include <QPoint>
#include <QPropertyAnimation>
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
// and after them (a stretch) are left alone. With setAnimated(true) a row that
// changes place slides there over 0.25 s.
template <class RowWidget>
class KeyedWidgetColumn {
public:
    using Make = std::function<RowWidget*(const std::string& id)>;
    using Update = std::function<void(RowWidget* row, std::size_t index)>;

    explicit KeyedWidgetColumn(QBoxLayout* layout, int firstIndex = 0) : layout_(layout), firstIndex_(firstIndex) {}
    KeyedWidgetColumn(const KeyedWidgetColumn&) = delete;
    KeyedWidgetColumn& operator=(const KeyedWidgetColumn&) = delete;

    static constexpr int kMoveMilliseconds = 250;

    void setAnimated(bool animated) { animated_ = animated; }
    bool isAnimated() const { return animated_; }

    void sync(const std::vector<std::string>& ids, const Make& make, const Update& update) {
        std::unordered_set<std::string> wanted;
        std::vector<std::string> order;
        order.reserve(ids.size());
        for (const auto& id : ids) {
            if (wanted.insert(id).second) order.push_back(id);  // a repeated id counts once
        }
        // Where the kept rows stand before a new sequence: a row that changes place
        // because others left or arrived slides too, not only one that was moved.
        std::vector<std::pair<RowWidget*, QPoint>> kept;
        if (animated_ && order != ids_) {
            for (const auto& [id, row] : rows_) {
                if (wanted.count(id) && row->isVisible()) kept.emplace_back(row, row->pos());
            }
        }
        for (auto it = rows_.begin(); it != rows_.end();) {
            if (wanted.count(it->first)) {
                ++it;
                continue;
            }
            QWidget* gone = it->second;
            slides_.erase(gone);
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
        if (kept.empty()) return;
        // Place everything now, then let each row that changed place slide from where it was.
        layout_->activate();
        for (const auto& [row, from] : kept) {
            const QPoint to = row->pos();
            QPropertyAnimation*& slide = slides_[row];
            if (slide) slide->stop();  // one still running continues from where the row is
            if (from == to) continue;
            if (!slide) {
                slide = new QPropertyAnimation(row, "pos", row);  // one per row, reused
                slide->setDuration(kMoveMilliseconds);
                slide->setEasingCurve(QEasingCurve::OutCubic);
            }
            slide->setStartValue(from);
            slide->setEndValue(to);
            row->move(from);
            slide->start();
        }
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
    bool animated_ = false;
    std::unordered_map<std::string, RowWidget*> rows_;
    std::unordered_map<QWidget*, QPropertyAnimation*> slides_;  // each owned by its row
    std::vector<std::string> ids_;
};

}  // namespace quelvara

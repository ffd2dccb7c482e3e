#pragma once

#include <QBoxLayout>
#include <QEasingCurve>
#include <QPoint>
#include <QPointer>
#include <QVariantAnimation>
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
// and after them (a stretch) are left alone.
template <class RowWidget>
class KeyedWidgetColumn {
public:
    using Make = std::function<RowWidget*(const std::string& id)>;
    using Update = std::function<void(RowWidget* row, std::size_t index)>;

    explicit KeyedWidgetColumn(QBoxLayout* layout, int firstIndex = 0) : layout_(layout), firstIndex_(firstIndex) {}
    ~KeyedWidgetColumn() { delete animation_.data(); }
    KeyedWidgetColumn(const KeyedWidgetColumn&) = delete;
    KeyedWidgetColumn& operator=(const KeyedWidgetColumn&) = delete;

    // When the sequence of ids changes, kept rows that change place slide there over
    // `milliseconds` (ease in and out) instead of jumping; 0, the default, moves them at once.
    // A sync that keeps the sequence never animates.
    void setMoveAnimation(int milliseconds) { moveMilliseconds_ = milliseconds; }
    // Whether rows are on their way to a new place.
    bool sliding() const { return animation_ && animation_->state() == QAbstractAnimation::Running; }

    void sync(const std::vector<std::string>& ids, const Make& make, const Update& update) {
        std::unordered_set<std::string> wanted;
        std::vector<std::string> order;
        order.reserve(ids.size());
        for (const auto& id : ids) {
            if (wanted.insert(id).second) order.push_back(id);  // a repeated id counts once
        }
        QWidget* host = layout_->parentWidget();
        const bool animate = moveMilliseconds_ > 0 && order != ids_ && host != nullptr && host->isVisible();
        std::unordered_map<RowWidget*, QPoint> before;
        if (animate) {
            for (const auto& [id, row] : rows_) {
                if (wanted.count(id)) before.emplace(row, row->pos());
            }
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
        if (animate) slide(before);
    }

    RowWidget* widget(const std::string& id) const {
        const auto found = rows_.find(id);
        return found == rows_.end() ? nullptr : found->second;
    }
    const std::vector<std::string>& ids() const { return ids_; }
    std::size_t size() const { return ids_.size(); }

private:
    struct Slide {
        QPointer<QWidget> row;
        QPoint from;
        QPoint to;
    };

    // One animation moves every row that changed place (a new sequence often moves
    // most of them); a slide still running continues from where the rows are.
    void slide(const std::unordered_map<RowWidget*, QPoint>& before) {
        layout_->activate();  // the rows' new places
        if (animation_) animation_->stop();
        slides_.clear();
        for (const auto& [row, from] : before) {
            const QPoint to = row->pos();
            if (to == from) continue;
            slides_.push_back({row, from, to});
            row->move(from);
        }
        if (slides_.empty()) return;
        if (!animation_) {
            animation_ = new QVariantAnimation(layout_->parentWidget());
            animation_->setStartValue(0.0);
            animation_->setEndValue(1.0);
            animation_->setEasingCurve(QEasingCurve::InOutQuad);
            QObject::connect(animation_.data(), &QVariantAnimation::valueChanged, [this](const QVariant& value) {
                const double t = value.toDouble();
                for (const Slide& slide : slides_) {
                    if (slide.row) slide.row->move(slide.from + (slide.to - slide.from) * t);
                }
            });
        }
        animation_->setDuration(moveMilliseconds_);
        animation_->start();
    }

    QBoxLayout* layout_;
    int moveMilliseconds_ = 0;
    std::vector<Slide> slides_;
    QPointer<QVariantAnimation> animation_;
    int firstIndex_;
    std::unordered_map<std::string, RowWidget*> rows_;
    std::vector<std::string> ids_;
};

}  // namespace quelvara

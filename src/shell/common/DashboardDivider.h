#pragma once

#include <QWidget>

namespace quelvara {

// A one-point rule in the border colour, across the width (horizontal) or the
// height (vertical) it is given.
class DashboardDivider : public QWidget {
    Q_OBJECT
public:
    explicit DashboardDivider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return orientation_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
};

}  // namespace quelvara

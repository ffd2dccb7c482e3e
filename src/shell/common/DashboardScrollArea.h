#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace quelvara {

// A page's vertical scroller: no frame, no horizontal scrolling, the window
// background, and a content column that takes the full width.
class DashboardScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit DashboardScrollArea(QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    QVBoxLayout* column() const { return column_; }

private:
    QWidget* content_;
    QVBoxLayout* column_;
};

}  // namespace quelvara

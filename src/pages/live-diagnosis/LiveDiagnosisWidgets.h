#pragma once

#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardLayoutMetrics.h"

// Small helpers the parts of the live-diagnosis page share: fonts that follow the
// window's typography scale, and setters that touch a widget only on a change,
// so a sample that changes nothing repaints nothing.
namespace quelvara {

class ScaledFonts {
public:
    void add(QWidget* widget, double designSize, QFont::Weight weight = QFont::Normal) {
        entries_.push_back({widget, designSize, weight});
    }
    void apply(const DashboardLayoutMetrics& layout) const {
        for (const auto& entry : entries_) {
            if (entry.widget) entry.widget->setFont(dashboardFont(layout, entry.designSize, entry.weight));
        }
    }

private:
    struct Entry {
        QPointer<QWidget> widget;
        double designSize;
        QFont::Weight weight;
    };
    std::vector<Entry> entries_;
};

inline void setTextIfChanged(QLabel& label, const QString& text) {
    if (label.text() != text) label.setText(text);
}

inline void setAccessibilityIfChanged(QWidget& widget, const QString& name, const QString& description = {}) {
    if (widget.accessibleName() != name) widget.setAccessibleName(name);
    if (widget.accessibleDescription() != description) widget.setAccessibleDescription(description);
}

inline void setVisibleIfChanged(QWidget& widget, bool visible) {
    if (widget.isHidden() == visible) widget.setVisible(visible);
}

}  // namespace quelvara

/*
 * Sets up a page that scrolls vertically: the area resizes one content widget to the viewport, and
 * pages fill the column layout on it.
 */
#include "shell/common/DashboardScrollArea.h"

#include <QVBoxLayout>

#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardWidgetStyle.h"

namespace quelvara {

DashboardScrollArea::DashboardScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    setBackgroundColor(*content_, DashboardPalette::windowBackground);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(0, 0, 0, 0);
    // The scroll area takes ownership of the content here.
    setWidget(content_);
}

}  // namespace quelvara

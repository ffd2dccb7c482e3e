/*
 * Connects a page to the store's change announcements and keeps its layout metrics current,
 * leaving the reactions to virtual hooks.
 */
#include "shell/common/DashboardPage.h"

#include "shell/common/DashboardStoreAdapter.h"

namespace quelvara {

DashboardPage::DashboardPage(const DashboardPageContext& context, QWidget* parent)
    : QWidget(parent), store_(context.store), actions_(context.actions), adapter_(context.adapter), layout_(context.layout) {
    // Not virtual dispatch during construction: the connection only fires later.
    connect(&adapter_, &DashboardStoreAdapter::storeChanged, this,
            [this](StoreChanges changes) { storeChanged(changes); });
}

void DashboardPage::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    if (layout_ == layout) return;
    // Stored before the hook runs, so an override reading layout() sees the new metrics.
    layout_ = layout;
    layoutChanged();
}

// Called from a constructor, this reaches the override of the class being constructed, not one
// further derived.
void DashboardPage::refreshAll() { storeChanged(StoreChanges::all()); }

}  // namespace quelvara

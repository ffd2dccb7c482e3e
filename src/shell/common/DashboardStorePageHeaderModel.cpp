/*
 * Hands the store's latest sample to a free function as a pointer, null when there is none.
 */
#include "shell/common/DashboardStorePageHeaderModel.h"

#include "diagnosis/DataSourceDescriptor.h"

namespace quelvara {

std::string DashboardStorePageHeaderModel::latestSampleText() const {
    const auto& latest = store_.latestSystemSample();
    // Qualified because the member of the same name hides the free function.
    return quelvara::latestSampleText(latest ? &*latest : nullptr);
}

}  // namespace quelvara

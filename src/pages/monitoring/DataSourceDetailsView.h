#pragma once

#include <QWidget>
#include <vector>

#include "diagnosis/DataSourceDescriptor.h"
#include "pages/monitoring/DataSourceSheetPresentation.h"
#include "shell/common/DashboardPalette.h"

class QLabel;
class QVBoxLayout;

namespace quelvara {

class DashboardStore;
class DashboardStoreAdapter;

// The sheet that lists, for each measured quantity, where it is read, how often,
// when it last succeeded and whether it works now. It only reads the store and
// updates its rows in place with every sample; its close button asks the
// presenter to dismiss it (`dismissRequested`).
class DataSourceDetailsView : public QWidget {
    Q_OBJECT
public:
    DataSourceDetailsView(DashboardStore& store, DashboardStoreAdapter& adapter, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {760, 640}; }
    QSize minimumSizeHint() const override { return {720, 560}; }

    // Re-reads the store's rows.
    void refresh();

signals:
    void dismissRequested();

private:
    struct Row {
        DataSourceMetricID metricID;
        QWidget* card = nullptr;
        QLabel* name = nullptr;
        QLabel* badge = nullptr;
        QLabel* friendly = nullptr;
        QLabel* technical = nullptr;
        QLabel* cadence = nullptr;
        QLabel* lastUpdate = nullptr;
        QLabel* reason = nullptr;
    };
    void rebuildRows(const std::vector<DataSourceDescriptor>& descriptors);
    static void fillRow(Row& row, const DataSourceDescriptor& descriptor);

    DashboardStore& store_;
    QVBoxLayout* list_;
    std::vector<Row> rows_;
};

}  // namespace quelvara

#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "diagnosis/DashboardSensorStatus.h"
#include "pages/monitoring/SensorReadingsPresentation.h"

class QLabel;
class QTableView;

namespace quelvara {

class KeyedItemModel;

// "传感器读数": the store's first five sensor rows with their location, reading
// and state, in columns that follow the width; rows are kept by id and updated in place.
class SensorReadingsTable : public QWidget {
    Q_OBJECT
public:
    explicit SensorReadingsTable(QWidget* parent = nullptr);

    void update(const std::vector<DashboardSensorStatus>& statuses);

    KeyedItemModel* model() const { return model_; }
    QTableView* view() const { return view_; }
    SensorColumnWidths columnWidths() const { return widths_; }

    static constexpr int kRowHeight = 34;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidths();

    KeyedItemModel* model_;
    QTableView* view_;
    std::array<QLabel*, 4> headers_{};
    SensorColumnWidths widths_{0, 0, 0, 0};
};

}  // namespace quelvara

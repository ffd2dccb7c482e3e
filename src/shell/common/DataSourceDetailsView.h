#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "diagnosis/DataSourceDescriptor.h"
#include "shell/common/DashboardCard.h"
#include "shell/common/DataSourceSheetPresentation.h"

class QDialog;
class QLabel;
class QVBoxLayout;

namespace quelvara {

class CapsuleBadge;
class DashboardStore;
class DashboardStoreAdapter;
template <class RowWidget>
class KeyedWidgetColumn;

// One source's card: name and status capsule, the four fields, the reason.
class DataSourceRowCard : public DashboardCard {
    Q_OBJECT
public:
    explicit DataSourceRowCard(QWidget* parent = nullptr);
    void setRow(const DataSourceSheetRow& row);

    CapsuleBadge* badge() const { return badge_; }
    QLabel* lastUpdate() const { return lastUpdate_; }
    QLabel* reason() const { return reason_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyTwoLineFields();

    DataSourceSheetRow row_;
    QLabel* name_;
    CapsuleBadge* badge_;
    QLabel* friendly_;
    QLabel* technical_;
    QLabel* cadence_;
    QLabel* lastUpdate_;
    QLabel* reason_;
};

// The sheet that lists, for each measured quantity, where it is read, how often,
// when it last succeeded and whether it works now. It only reads the store and
// updates its rows in place, kept by metric, with every sample; its close button
// asks the presenter to dismiss it (`dismissRequested`).
class DataSourceDetailsView : public QWidget {
    Q_OBJECT
public:
    DataSourceDetailsView(const DashboardStore& store, DashboardStoreAdapter& adapter, QWidget* parent = nullptr);
    ~DataSourceDetailsView() override;

    // Opens the sheet window-modally over `window` (open(), no nested loop); `closed`
    // runs once when it goes, however it is dismissed, unless `receiver` is gone by
    // then. The dialog deletes itself.
    static QDialog* present(QWidget* window, const DashboardStore& store, DashboardStoreAdapter& adapter,
                            const QString& objectName, QObject* receiver, std::function<void()> closed);

    QSize sizeHint() const override { return {760, 640}; }
    QSize minimumSizeHint() const override { return {720, 560}; }

    // Re-reads the store's rows.
    void refresh();
    DataSourceRowCard* row(const std::string& metricID) const;

signals:
    void dismissRequested();

private:
    const DashboardStore& store_;
    std::unique_ptr<KeyedWidgetColumn<DataSourceRowCard>> rows_;
    std::vector<DataSourceSheetRow> current_;
};

}  // namespace quelvara

#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <cstddef>
#include <string>

#include "sampling/SampleModel.h"
#include "shell/common/DashboardLayoutMetrics.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardSection.h"

class QLabel;

namespace quelvara {

class DashboardStoreAdapter;
class OneLineLabel;

// What the page header reads of the store and the two operations it calls.
class PageHeaderModel {
public:
    virtual ~PageHeaderModel() = default;
    virtual bool isMonitoring() const = 0;
    virtual MonitoringInterval monitoringInterval() const = 0;
    virtual std::size_t liveTaskCount() const = 0;
    virtual std::size_t incidentCount() const = 0;
    // The latest sample's time, or the waiting text before the first sample.
    virtual std::string latestSampleText() const = 0;
    virtual void startMonitoring() = 0;
    virtual void stopMonitoring() = 0;
};

// The facts the subtitle is built from.
struct PageHeaderFacts {
    std::string latestSampleText;
    std::size_t liveTaskCount = 0;
    MonitoringInterval monitoringInterval = MonitoringInterval::twoSeconds;
    std::size_t incidentCount = 0;
};

PageHeaderFacts pageHeaderFacts(const PageHeaderModel& model);
// The finished subtitle line of a section's header.
std::string pageHeaderSubtitle(DashboardSection section, const PageHeaderFacts& facts);
// The title's design size in a width class (scaled like every dashboard font).
double pageHeaderTitleDesignSize(DashboardHorizontalSize size);

// How the monitoring button looks in one of its two states.
struct MonitoringButtonAppearance {
    SRGBColor dot;
    std::string_view textKey;
    SRGBColor text;
    SRGBColor background;
};
MonitoringButtonAppearance monitoringButtonAppearance(bool isMonitoring);

// The button that shows whether monitoring runs and starts or stops it.
class MonitoringStatusButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit MonitoringStatusButton(QWidget* parent = nullptr);

    static constexpr int kWidth = 104;
    static constexpr int kHeight = 32;

    bool showsMonitoring() const { return monitoring_; }
    void setMonitoring(bool monitoring);
    void setLayoutMetrics(const DashboardLayoutMetrics& layout);
    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool monitoring_ = false;
    bool showsFocusRing_ = false;  // only for focus that came from the keyboard
    DashboardLayoutMetrics layout_;
};

// The band at the top of every page: title, on wider windows the on-machine note,
// the monitoring button and one subtitle line.
class DashboardPageHeader : public QWidget {
    Q_OBJECT
public:
    // `adapter` may be null; then the owner calls refresh() after store changes.
    DashboardPageHeader(DashboardSection section, PageHeaderModel& model, const DashboardLayoutMetrics& layout,
                        DashboardStoreAdapter* adapter = nullptr, QWidget* parent = nullptr);

    DashboardSection section() const { return section_; }
    void setLayoutMetrics(const DashboardLayoutMetrics& layout);
    // Re-reads the store.
    void refresh();

    QString subtitle() const;
    MonitoringStatusButton* monitoringStatusButton() const { return button_; }
    QWidget* privacyLabel() const { return privacy_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLayout();

    DashboardSection section_;
    PageHeaderModel& model_;
    DashboardLayoutMetrics layout_;
    QLabel* title_;
    QWidget* privacy_;
    QLabel* privacyIcon_;
    QLabel* privacyText_;
    MonitoringStatusButton* button_;
    OneLineLabel* subtitle_;
};

}  // namespace quelvara

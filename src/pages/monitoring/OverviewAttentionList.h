#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnosis/DashboardTask.h"
#include "shell/common/DashboardPalette.h"

class QLabel;

namespace quelvara {

class CapsuleBadge;
class OneLineLabel;
template <class RowWidget>
class KeyedWidgetColumn;

// How many rows each of the overview's two lists shows at most.
inline constexpr std::size_t kOverviewListRowLimit = 3;

struct ImpactBadgeLook {
    std::string word;  // looked up
    SRGBColor text;
    SRGBColor fill;
    bool operator==(const ImpactBadgeLook&) const = default;
};
// "高影响" from 30 %, "中影响" from 8 %, else (also not a number) "低影响".
ImpactBadgeLook attentionImpactBadge(double cpu);

// The whole percent, halves away from zero, as plain digits and "%".
std::string attentionCPUText(double cpu);

struct OverviewAttentionRow {
    std::string taskID;
    std::string processName;  // process text: shown as plain text
    std::string pidLine;      // "PID %d · %@"
    ImpactBadgeLook impact;
    std::string cpuText;
    bool operator==(const OverviewAttentionRow&) const = default;
};
// One row for each of the first three live tasks, in the store's order.
std::vector<OverviewAttentionRow> overviewAttentionRows(const std::vector<DashboardTask>& liveTasks);

// The check mark and text a list shows when it has nothing to show.
QWidget* overviewListEmptyState(const QString& text, QWidget* parent);

// One attention row with its divider; the whole rectangle is the button.
class OverviewAttentionRowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit OverviewAttentionRowButton(QWidget* parent = nullptr);
    void setRow(const OverviewAttentionRow& row);
    const OverviewAttentionRow& row() const { return row_; }

    QString pidLineText() const;
    QString cpuText() const;
    CapsuleBadge* badge() const { return badge_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    OverviewAttentionRow row_;
    bool shown_ = false;
    bool keyboardFocus_ = false;
    OneLineLabel* name_;
    QLabel* pidLine_;
    CapsuleBadge* badge_;
    QLabel* cpu_;
};

// "需要关注": the first three live tasks; a click on a row asks for that task.
class OverviewAttentionList : public QWidget {
    Q_OBJECT
public:
    explicit OverviewAttentionList(QWidget* parent = nullptr);
    ~OverviewAttentionList() override;
    void setRows(const std::vector<OverviewAttentionRow>& rows);

    OverviewAttentionRowButton* rowButton(const std::string& taskID) const;
    std::size_t rowCount() const;
    QWidget* emptyState() const { return empty_; }

signals:
    void taskSelected(const QString& taskID);

private:
    std::unique_ptr<KeyedWidgetColumn<OverviewAttentionRowButton>> rows_;
    QWidget* empty_;
};

}  // namespace quelvara

#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnosis/DashboardTask.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardRow.h"

namespace quelvara {

class DashboardRowList;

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

// The rows' columns (the two texts, the badge, the processor load) and the row
// the list shows for one task: 62 points and its divider, never marked selected.
RowLayout attentionRowLayout();
DashboardRow attentionListRow(const OverviewAttentionRow& row);
inline constexpr int kAttentionRowHeight = 62;

// "需要关注": the first three live tasks; a click on a row asks for that task.
class OverviewAttentionList : public QWidget {
    Q_OBJECT
public:
    explicit OverviewAttentionList(QWidget* parent = nullptr);
    ~OverviewAttentionList() override;
    void setRows(const std::vector<OverviewAttentionRow>& rows);

    DashboardRowList* rows() const { return rows_; }
    std::size_t rowCount() const;
    QWidget* emptyState() const { return empty_; }

signals:
    void taskSelected(const QString& taskID);

private:
    DashboardRowList* rows_;
    std::vector<OverviewAttentionRow> shown_;
    QWidget* empty_;
};

}  // namespace quelvara

#pragma once

#include <QWidget>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "pages/live-diagnosis/LiveDiagnosisPresentation.h"
#include "pages/live-diagnosis/LiveDiagnosisWidgets.h"

class QLabel;

namespace quelvara {

class DashboardRowHeader;
class DashboardRowList;
class DashboardStore;
class EmptyStateView;
class OneLineLabel;
class SearchRow;
class SegmentedSwitch;

// The leading column of the page: title and counts, scope switch, subtitle,
// search, column header, the rows (or the empty state), the filtered-out notice
// and the status line. It holds no state: the page hands it the store, the query
// and the scope at every refresh.
class LoadSourceListColumn : public QWidget {
    Q_OBJECT
public:
    LoadSourceListColumn(const DashboardLayoutMetrics& layout, ProcessListScope scope, QWidget* parent = nullptr);
    ~LoadSourceListColumn() override;

    void setLayoutMetrics(const DashboardLayoutMetrics& layout);
    void refresh(const DashboardStore& store, const std::string& query, ProcessListScope scope);
    // Puts the text into the search field without announcing it.
    void setQueryText(const QString& text);

    SearchRow* searchRow() const { return search_; }
    SegmentedSwitch* scopeSwitch() const { return scope_; }
    // The rows, in order, and the list that shows them.
    DashboardRowList* rows() const { return rows_; }
    const std::vector<std::string>& rowIDs() const;

signals:
    void queryEdited(const QString& text);
    void scopeSelected(ProcessListScope scope);
    void sourceClicked(const std::string& taskID);
    void clearFilterClicked();

private:
    void refreshScopeSegments(ProcessListScope scope);
    // The row of a source at a position: handed on as it is while what it is made
    // of stays (its texts' inputs, the stripe of its position and its selection).
    DashboardRow rowFor(const DashboardTask& task, std::size_t position, bool selected);

    using TextInputs = std::tuple<std::string, std::string, std::int32_t, std::int64_t, std::int64_t, bool>;
    struct ShownRow {
        TextInputs inputs;
        SourceRowTexts texts;
        bool oddPosition = false;
        bool selected = false;
        bool listed = false;  // by the last refresh
    };

    DashboardLayoutMetrics layout_;
    ScaledFonts fonts_;
    QLabel* title_;
    QLabel* count_;
    SegmentedSwitch* scope_;
    OneLineLabel* subtitle_;
    SearchRow* search_;
    DashboardRowHeader* header_;
    DashboardRowList* rows_;
    std::unordered_map<std::string, ShownRow> shown_;
    EmptyStateView* empty_;
    QWidget* notice_;
    QLabel* status_;
};

}  // namespace quelvara

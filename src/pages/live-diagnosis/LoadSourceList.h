#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pages/live-diagnosis/LiveDiagnosisPresentation.h"
#include "pages/live-diagnosis/LiveDiagnosisWidgets.h"
#include "shell/common/KeyedWidgetColumn.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quelvara {

class DashboardScrollArea;
class DashboardStore;
class EmptyStateView;
class OneLineLabel;
class SearchRow;
class SegmentedSwitch;

// One load source in the list: its name and main process over two figures.
// Painted in one pass (no child widgets), so 200 rows stay cheap to update.
class SourceRowButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Content {
        QString application;
        QString subtitle;
        QString mainCPU;
        QString totalCPU;
        bool selected = false;
        std::optional<SRGBColor> fill;
        bool operator==(const Content&) const = default;
    };

    // What the row's texts are made of; texts are rebuilt only when these change.
    struct Inputs {
        std::string application;
        std::string targetName;
        std::int32_t targetPID = 0;
        std::int64_t targetCPU = 0;
        std::int64_t totalCPU = 0;
        bool finite = true;
        bool operator==(const Inputs&) const = default;
    };

    explicit SourceRowButton(QWidget* parent = nullptr);
    // True when the inputs differ from the last ones (and keeps them).
    bool takeInputs(Inputs inputs);
    void setContent(const Content& content);
    const Content& content() const { return content_; }
    void setLayoutMetrics(const DashboardLayoutMetrics& layout);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kMinimumHeight = 48;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Content content_;
    std::optional<Inputs> inputs_;
    DashboardLayoutMetrics layout_;
    bool textCut_ = false;  // as last drawn: the whole texts are then the tooltip
};

// The column titles above the rows, aligned with the rows' cells.
class SourceColumnHeader : public QWidget {
    Q_OBJECT
public:
    explicit SourceColumnHeader(QWidget* parent = nullptr);
    void setLayoutMetrics(const DashboardLayoutMetrics& layout);
    // Room the rows lose to their scroll bar, so the titles stay above the cells.
    void setTrailingInset(int inset);
    QSize sizeHint() const override { return {0, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DashboardLayoutMetrics layout_;
    int trailingInset_ = 0;
};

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
    DashboardScrollArea* rowsScrollArea() const { return rowsScroll_; }
    SourceRowButton* row(const std::string& taskID) const { return rows_->widget(taskID); }
    const std::vector<std::string>& rowIDs() const { return rows_->ids(); }

signals:
    void queryEdited(const QString& text);
    void scopeSelected(ProcessListScope scope);
    void sourceClicked(const std::string& taskID);
    void clearFilterClicked();

private:
    void refreshScopeSegments(ProcessListScope scope);

    DashboardLayoutMetrics layout_;
    ScaledFonts fonts_;
    QLabel* title_;
    QLabel* count_;
    SegmentedSwitch* scope_;
    OneLineLabel* subtitle_;
    SearchRow* search_;
    SourceColumnHeader* header_;
    DashboardScrollArea* rowsScroll_;
    QWidget* rowsHost_;
    QVBoxLayout* rowsLayout_;
    std::unique_ptr<KeyedWidgetColumn<SourceRowButton>> rows_;
    EmptyStateView* empty_;
    QWidget* notice_;
    QLabel* status_;
};

}  // namespace quelvara

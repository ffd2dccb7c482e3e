#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "pages/live-diagnosis/LiveDiagnosisWidgets.h"
#include "pages/live-diagnosis/ProcessCompositionPresentation.h"
#include "shell/common/KeyedWidgetColumn.h"

class QLabel;
class QVBoxLayout;

namespace quelvara {

class DashboardScrollArea;
class EmptyStateView;

// The disclosure chevron of a tree row.
class ProcessTreeToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit ProcessTreeToggle(QWidget* parent = nullptr);
    void setState(bool expanded, bool hasChildren, const DashboardLayoutMetrics& layout);
    bool expanded() const { return expanded_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool expanded_ = false;
    bool hasChildren_ = false;
    DashboardLayoutMetrics layout_;
};

// One visible process of the tree, painted in one pass; its chevron is a child button.
class ProcessTreeRow : public QAbstractButton {
    Q_OBJECT
public:
    struct Content {
        int depth = 0;
        QString name;
        QString detail;
        QString pid;
        QString cpu;
        QString memory;
        QString impact;
        SRGBColor impactColor = DashboardPalette::success;
        bool isTarget = false;
        NodeBadge badge = NodeBadge::none;
        std::optional<RowTint> fill;
        std::optional<RowTint> outline;
        bool hasChildren = false;
        bool expanded = false;
        bool operator==(const Content&) const = default;
    };

    explicit ProcessTreeRow(QWidget* parent = nullptr);
    // Names the row and its chevron after the process (a row's id keeps its pid).
    void setIdentity(std::int32_t pid, const QString& rowName, const QString& toggleName);
    void setContent(const Content& content, const DashboardLayoutMetrics& layout);
    const Content& content() const { return content_; }
    ProcessTreeToggle* toggle() const { return toggle_; }
    std::int32_t pid() const { return pid_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

    static constexpr int kMinimumHeight = 44;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeToggle();

    std::int32_t pid_ = -1;
    Content content_;
    DashboardLayoutMetrics layout_;
    ProcessTreeToggle* toggle_;
    bool textCut_ = false;  // as last drawn: the whole texts are then the tooltip
};

// The column titles over the tree.
class ProcessTreeHeader : public QWidget {
    Q_OBJECT
public:
    explicit ProcessTreeHeader(QWidget* parent = nullptr);
    void setLayoutMetrics(const DashboardLayoutMetrics& layout);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DashboardLayoutMetrics layout_;
};

// The selected source's processes as an indented tree. Its only state is the set
// of expanded pids, reset to the path to the target whenever another source
// (or none) is shown, and kept across samples of the same source.
class ProcessCompositionView : public QWidget {
    Q_OBJECT
public:
    explicit ProcessCompositionView(const DashboardLayoutMetrics& layout, QWidget* parent = nullptr);
    ~ProcessCompositionView() override;

    void setLayoutMetrics(const DashboardLayoutMetrics& layout);
    void refresh(const DashboardTask* task, const std::optional<std::string>& selectedProcessID);

    const ExpandedProcessIDs& expandedProcessIDs() const { return expanded_; }
    ProcessTreeRow* row(const std::string& nodeID) const { return rows_->widget(nodeID); }
    const std::vector<std::string>& rowIDs() const { return rows_->ids(); }
    DashboardScrollArea* scrollArea() const { return scroll_; }

signals:
    void processSelected(const std::string& nodeID);
    // A chevron changed the expansion; the host refreshes the tree.
    void expansionChanged();

private:
    DashboardLayoutMetrics layout_;
    ScaledFonts fonts_;
    ExpandedProcessIDs expanded_;
    // The source the expansion belongs to; nullopt before the first refresh.
    std::optional<std::optional<std::string>> shownTaskID_;
    ProcessTreeHeader* header_;
    DashboardScrollArea* scroll_;
    QWidget* rowsHost_;
    QVBoxLayout* rowsLayout_;
    std::unique_ptr<KeyedWidgetColumn<ProcessTreeRow>> rows_;
    QLabel* caption_;
    EmptyStateView* empty_;
};

}  // namespace quelvara

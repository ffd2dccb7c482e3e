#pragma once

#include <QWidget>

#include "pages/live-diagnosis/LiveDiagnosisPresentation.h"
#include "pages/live-diagnosis/LiveDiagnosisWidgets.h"

class QLabel;

namespace quelvara {

class DashboardTaskSymbol;
class OneLineLabel;
struct DashboardProcessNode;
struct DashboardTask;

// The header of the workspace: the selected source's symbol, "source › process"
// over the pid, role and process count, and the process's processor figure.
class DiagnosisPathSummary : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosisPathSummary(const DashboardLayoutMetrics& layout, QWidget* parent = nullptr);
    void setLayoutMetrics(const DashboardLayoutMetrics& layout);
    void refresh(const DashboardTask* selectedTask, const DashboardProcessNode* selectedNode);
    // Places what the presentation computed; decides nothing.
    void apply(const PathSummaryViewState& view);

    QString title() const;
    QString subtitle() const;
    QString cpuText() const;
    DashboardTaskSymbol* symbol() const { return symbol_; }

    static constexpr int kHeight = 88;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScaledFonts fonts_;
    DashboardTaskSymbol* symbol_;
    OneLineLabel* title_;
    OneLineLabel* subtitle_;
    QLabel* cpu_;
};

}  // namespace quelvara

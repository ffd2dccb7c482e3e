#pragma once

#include <QFrame>
#include <QIcon>
#include <QString>
#include <functional>
#include <optional>

#include "diagnosis/TrayPresentation.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/QuelvaraMark.h"

class QLabel;
class QPushButton;

namespace quelvara {

class OneLineLabel;

// The tray item: the mark (full colour while the load is high, else the
// template mark) and the short title, which the tray shows as its tooltip.
class QuelvaraTrayLabel {
public:
    explicit QuelvaraTrayLabel(TrayPresentation presentation) : presentation_(std::move(presentation)) {}

    QuelvaraMarkPalette markPalette() const;
    QString title() const { return QString::fromStdString(presentation_.menuTitle); }
    QString accessibilityText() const;
    // The mark as a tray icon, drawn at the usual tray sizes.
    QIcon icon() const;

private:
    TrayPresentation presentation_;
};

// The program's window and launcher icon: the full-colour mark on its tile.
QIcon quelvaraApplicationIcon();

// Colours of the panel by state.
SRGBColor trayStateColor(TrayPresentationState state);
QColor traySectionBackground(TrayPresentationState state, bool darkScheme);

// The popup under the tray item: state, three figures, the status line or the
// source that most needs attention, and the open-dashboard and quit buttons.
// It updates in place with each new presentation.
class QuelvaraTrayPanel : public QFrame {
    Q_OBJECT
public:
    QuelvaraTrayPanel(TrayPresentation presentation, std::function<void()> onOpenDashboard,
                         std::function<void()> onQuit, QWidget* parent = nullptr);

    static constexpr int kWidth = 330;

    const TrayPresentation& presentation() const { return presentation_; }
    void setPresentation(TrayPresentation presentation);
    bool isDarkScheme() const;
    // Opens the panel near a point on the screen (the tray item).
    void popUp(const QPoint& near);

    QPushButton* openDashboardButton() const { return openButton_; }
    QPushButton* quitButton() const { return quitButton_; }

signals:
    void hidden();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void refresh();

    TrayPresentation presentation_;
    std::function<void()> onOpenDashboard_;
    std::function<void()> onQuit_;

    QLabel* headerIcon_ = nullptr;
    QLabel* headline_ = nullptr;
    QLabel* duration_ = nullptr;
    QWidget* metrics_[3] = {};
    QLabel* metricTitles_[3] = {};
    QLabel* metricValues_[3] = {};
    QWidget* attentionDivider_ = nullptr;
    QWidget* statusLine_ = nullptr;
    QLabel* statusIcon_ = nullptr;
    OneLineLabel* statusText_ = nullptr;
    QWidget* taskCard_ = nullptr;
    OneLineLabel* taskName_ = nullptr;
    QLabel* taskCPU_ = nullptr;
    QLabel* taskRunning_ = nullptr;
    QLabel* taskSeparator_ = nullptr;
    OneLineLabel* taskRemaining_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPushButton* quitButton_ = nullptr;
};

}  // namespace quelvara

/*
 * Draws the header above a page: title, privacy note, a button that starts and stops monitoring,
 * and a subtitle with current facts. Nothing is pushed into it: refresh() pulls the state from the
 * model, after construction, after a click and on each store change if an adapter was given. Free
 * functions turn plain facts into text and colours, apart from the widgets. Sizes and fonts take a
 * separate path, through setLayoutMetrics() and applyLayout().
 */
#include "shell/common/DashboardPageHeader.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "services/Localization.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardStoreAdapter.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/OneLineLabel.h"
#include "shell/common/DashboardText.h"

namespace quelvara {

namespace {

// Gives the counts passed for %d the same signed 64-bit type as the seconds below.
std::int64_t count(std::size_t value) { return static_cast<std::int64_t>(value); }

}  // namespace

// Copies what the subtitle needs into plain values, so that pageHeaderSubtitle() can work without
// a model.
PageHeaderFacts pageHeaderFacts(const PageHeaderModel& model) {
    return {model.latestSampleText(), model.liveTaskCount(), model.monitoringInterval(), model.incidentCount()};
}

std::string pageHeaderSubtitle(DashboardSection section, const PageHeaderFacts& facts) {
    switch (section) {
        case DashboardSection::overview: {
            // The state phrase is localized by itself and then fills the second %@. Two live tasks
            // give "2 个进程需要关注" there; zero gives the all-normal phrase.
            const std::string state = facts.liveTaskCount > 0
                                          ? localizedFormat("%d 个进程需要关注", {count(facts.liveTaskCount)})
                                          : localized("设备整体状态正常");
            return localizedFormat("本机实时数据 · 最新采样：%@ · %@", {facts.latestSampleText, state});
        }
        case DashboardSection::liveDiagnosis:
            return localizedFormat("最新采样：%@ · 定位当前用户进程，并解释可能影响温度的持续负载",
                                   {facts.latestSampleText});
        case DashboardSection::hardwareMonitor: {
            const std::int64_t seconds = wholeSeconds(facts.monitoringInterval);
            // The inner phrase is formatted first, so the number goes through its own %d and the
            // outer text receives a finished string.
            return localizedFormat("本机实时数据 · %@ · 本机处理", {localizedFormat("每 %d 秒更新", {seconds})});
        }
        case DashboardSection::eventHistory:
            return localizedFormat("共记录 %d 个事件 · 数据仅保存在本次会话", {count(facts.incidentCount)});
        // Settings has no facts to show and shares the closing text with any value outside the
        // enum.
        case DashboardSection::settings: break;
    }
    return localized("配置与诊断数据仅在本机处理");
}

double pageHeaderTitleDesignSize(DashboardHorizontalSize size) {
    switch (size) {
        case DashboardHorizontalSize::compact: return 20;
        case DashboardHorizontalSize::standard: return 21;
        case DashboardHorizontalSize::spacious: break;
    }
    return 22;
}

// The text is returned as a localization key, not as display text; setMonitoring() translates it.
// Dot and text colours are separate because they differ while paused.
MonitoringButtonAppearance monitoringButtonAppearance(bool isMonitoring) {
    if (isMonitoring) {
        return {DashboardPalette::success, "监控中", DashboardPalette::success, DashboardPalette::successFill};
    }
    return {DashboardPalette::tertiaryText, "已暂停", DashboardPalette::secondaryText, DashboardPalette::subtleFill};
}

MonitoringStatusButton::MonitoringStatusButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("liveMonitoringStatus"));
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Gives the button a text and an accessible name before the first refresh().
    setMonitoring(false);
}

void MonitoringStatusButton::setMonitoring(bool monitoring) {
    monitoring_ = monitoring;
    const QString text = toQString(localized(monitoringButtonAppearance(monitoring).textKey));
    // The header calls this on every refresh, so text and accessible name are touched only when
    // they differ.
    if (text != this->text()) {
        setText(text);
        setAccessibleName(text);
    }
    update();
}

void MonitoringStatusButton::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    layout_ = layout;
    // Only the font follows the layout; the button keeps the fixed size set in its constructor.
    setFont(dashboardFont(layout_, 13, QFont::Medium));
    update();
}

void MonitoringStatusButton::focusInEvent(QFocusEvent* event) {
    // The ring is for keyboard users: focus gained by other means, such as the window becoming
    // active again, does not show it. The flag is set before the base handler, which requests the
    // repaint.
    showsFocusRing_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void MonitoringStatusButton::focusOutEvent(QFocusEvent* event) {
    showsFocusRing_ = false;
    QAbstractButton::focusOutEvent(event);
}

// Paints the whole button itself, taking the colours from the same appearance function that
// supplies the text key.
void MonitoringStatusButton::paintEvent(QPaintEvent*) {
    const MonitoringButtonAppearance look = monitoringButtonAppearance(monitoring_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 9, 9);
    painter.fillPath(shape, look.background.color());
    if (showsFocusRing_ && hasFocus()) {
        painter.setPen(QPen(DashboardPalette::accent.color(0.6), 2));
        painter.drawPath(shape);
    }

    // Dot and text side by side, spacing 8, centred together.
    constexpr double dot = 8;
    constexpr double spacing = 8;
    const QFontMetricsF metrics(font());
    const double textWidth = metrics.horizontalAdvance(text());
    // Half of the space left over by the group. With 120 for the button and 44 for the text, the
    // group is 60 wide, so the dot starts at 30 and the text at 46.
    const double left = (width() - (dot + spacing + textWidth)) / 2;
    const double middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.dot.color());
    painter.drawEllipse(QRectF(left, middle - dot / 2, dot, dot));
    painter.setPen(look.text.color());
    painter.setFont(font());
    // The added pixel leaves room for rounding, so the last glyph is not clipped.
    painter.drawText(QRectF(left + dot + spacing, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

DashboardPageHeader::DashboardPageHeader(DashboardSection section, PageHeaderModel& model,
                                         const DashboardLayoutMetrics& layout, DashboardStoreAdapter* adapter,
                                         QWidget* parent)
    : QWidget(parent), section_(section), model_(model), layout_(layout) {
    setObjectName(QStringLiteral("pageHeader"));

    title_ = new QLabel(toQString(localized(titleKey(section))), this);
    title_->setObjectName(QStringLiteral("pageHeaderTitle"));
    setTextColor(*title_, DashboardPalette::primaryText);

    privacy_ = new QWidget(this);
    privacy_->setObjectName(QStringLiteral("pageHeaderPrivacy"));
    privacyIcon_ = new QLabel(privacy_);
    privacyText_ = new QLabel(toQString(localized("数据仅在本机处理")), privacy_);
    setTextColor(*privacyText_, DashboardPalette::secondaryText);
    privacy_->setAccessibleName(privacyText_->text());
    auto* privacyRow = new QHBoxLayout(privacy_);
    privacyRow->setContentsMargins(0, 0, 0, 0);
    privacyRow->setSpacing(4);
    privacyRow->addWidget(privacyIcon_);
    privacyRow->addWidget(privacyText_);

    button_ = new MonitoringStatusButton(this);
    connect(button_, &QAbstractButton::clicked, this, [this] {
        // The model is asked at the moment of the click, so the action follows its real state even
        // if the button's look is behind.
        if (model_.isMonitoring()) {
            model_.stopMonitoring();
        } else {
            model_.startMonitoring();
        }
        // Shows the result at once. Without an adapter no store signal would bring the button up
        // to date.
        refresh();
    });

    subtitle_ = new OneLineLabel(this);
    subtitle_->setObjectName(QStringLiteral("pageHeaderSubtitle"));
    setTextColor(*subtitle_, DashboardPalette::secondaryText);

    auto* titleGroup = new QHBoxLayout;
    titleGroup->setSpacing(14);
    titleGroup->addWidget(title_, 0, Qt::AlignVCenter);
    titleGroup->addWidget(privacy_, 0, Qt::AlignVCenter);
    auto* topRow = new QHBoxLayout;
    topRow->addLayout(titleGroup);
    topRow->addStretch(1);
    topRow->addWidget(button_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->addLayout(topRow);
    column->addWidget(subtitle_);
    // Takes the spare height, so both rows stay at the top of the fixed-height header.
    column->addStretch(1);

    // The adapter is optional; without one, the header refreshes only at construction and after
    // clicks.
    if (adapter) {
        // Refreshing only re-reads a handful of values, so every batch may trigger it.
        connect(adapter, &DashboardStoreAdapter::storeChanged, this, [this](StoreChanges) { refresh(); });
    }
    // Has to follow the creation of the children and the column layout, since it sets fonts,
    // margins and visibility on them.
    applyLayout();
    refresh();
}

// Equal metrics are dropped, which saves rebuilding the fonts and the icon.
void DashboardPageHeader::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    if (layout_ == layout) return;
    layout_ = layout;
    applyLayout();
}

void DashboardPageHeader::applyLayout() {
    // Fractions are cut off, as margins and fixed heights are whole pixels. In the compact row, a
    // header height of 100 minus the margins of 24 and 16 leaves 60 for the content.
    const int padding = static_cast<int>(layout_.pageHorizontalPadding);
    this->layout()->setContentsMargins(padding, 24, padding, 16);
    setFixedHeight(static_cast<int>(layout_.headerHeight));
    title_->setFont(dashboardFont(layout_, pageHeaderTitleDesignSize(layout_.horizontalSize), QFont::Bold));
    const QFont small = dashboardFont(layout_, 10, QFont::Normal);
    privacyText_->setFont(small);
    // The icon is a fifth larger than the text beside it, rounded up to whole pixels. At scale
    // 0.84 the text size is 8.5, which gives 10.2 and so 11.
    const double iconSize = std::ceil(fontPixelSize(small) * 1.2);
    privacyIcon_->setPixmap(
        symbolIcon("checkmark.shield", DashboardPalette::secondaryText.color(), iconSize).pixmap(QSize(iconSize, iconSize)));
    privacy_->setVisible(layout_.showsPrivacyLabel);
    subtitle_->setFont(small);
    button_->setLayoutMetrics(layout_);
}

// Can be called at any time and any number of times. The subtitle is rebuilt on each call, but the
// label and its accessible name change only when the text differs, so frequent store changes cause
// no needless updates.
void DashboardPageHeader::refresh() {
    button_->setMonitoring(model_.isMonitoring());
    const QString text = toQString(pageHeaderSubtitle(section_, pageHeaderFacts(model_)));
    if (text != subtitle_->text()) {
        subtitle_->setText(text);
        subtitle_->setAccessibleName(text);
    }
}

QString DashboardPageHeader::subtitle() const { return subtitle_->text(); }

void DashboardPageHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DashboardPalette::headerBackground.color());
}

}  // namespace quelvara

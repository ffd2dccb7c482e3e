/*
 * Builds the settings page and carries each choice to the preferences and, for the sampling
 * interval, on to the running monitor. Controls are made once in buildPage; an observer on the
 * preferences then calls refreshPreferences, so the page shows what the preferences hold, whoever
 * changed them. Each write returns a result that goes through showWriteResult, which shows or
 * clears the failure line and puts the controls back after a failure. Choices open in one shared
 * popover, while the clear question and the data source sheet are separate windows whose pointers
 * and flags are reset when they finish.
 */
#include "shell/SettingsView.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "diagnosis/DashboardStore.h"
#include "services/Localization.h"
#include "services/UnitFormatters.h"
#include "shell/QuelvaraVersion.h"
#include "shell/SettingsComponents.h"
#include "shell/common/DashboardConfirmation.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardScrollArea.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/DataSourceDetailsView.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {

namespace {

// The widest the column of groups gets, however wide the window is.
constexpr double kColumnWidth = 760;

// A button drawn as its text alone (and an optional trailing symbol).
class PlainTextButton : public QAbstractButton {
public:
    PlainTextButton(const QString& text, const SRGBColor& color, std::string trailingSymbol = {})
        : color_(color), symbol_(std::move(trailingSymbol)) {
        setText(text);
        setFont(systemFont(12, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the button but a click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
    }
    // Must agree with paintEvent: 2 pixels on each side of the text, and for a symbol a gap of 6
    // and its 9. A text 60 wide asks for 64, or 79 with a symbol, which is then drawn from 68 to
    // 77.
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        int width = metrics.horizontalAdvance(text()) + 4;
        if (!symbol_.empty()) width += 6 + 9;
        return {width, metrics.height() + 8};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = color_.color(isDown() ? 0.6 : 1.0);
        painter.setFont(font());
        painter.setPen(color);
        const QFontMetrics metrics(font());
        const double textWidth = metrics.horizontalAdvance(text());
        painter.drawText(QRectF(2, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        if (!symbol_.empty()) {
            drawSymbol(painter, QRectF(2 + textWidth + 6, (height() - 9) / 2.0, 9, 9), symbol_, color, 11);
        }
        // The ring is drawn only once the window has seen keyboard navigation, so mouse users do
        // not meet it.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            painter.setPen(QPen(DashboardPalette::accent.color(0.5), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        }
    }

private:
    SRGBColor color_;
    std::string symbol_;
};

// A small switch tinted with the accent colour.
class SwitchButton : public QAbstractButton {
public:
    SwitchButton() {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override { return {32, 18}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // At the hinted size of 32 by 18 the track is 30 by 16 and the knob 12. Its left edge is
        // at 3 when off and at 17 when on, which leaves 2 pixels to the track's end either way.
        const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? DashboardPalette::accent.color() : QColor(214, 216, 220));
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        const double knob = track.height() - 4;
        const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            painter.setPen(QPen(DashboardPalette::accent.color(0.5), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
        }
    }
};

// A popup that reports when it goes away, however it was dismissed.
class PopoverFrame : public QFrame {
public:
    PopoverFrame(QWidget* parent, std::function<void()> onHidden)
        : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), onHidden_(std::move(onHidden)) {
        // The click that closes the popup from outside is not delivered again, so
        // pressing the menu button a second time only closes it.
        setAttribute(Qt::WA_NoMouseReplay);
        // Closing frees the popup through deleteLater, so an option line may close the popover
        // from inside its own click.
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::StyledPanel);
        setBackgroundColor(*this, DashboardPalette::windowBackground);
    }

protected:
    void hideEvent(QHideEvent* event) override {
        QFrame::hideEvent(event);
        // The callback is taken out before it is called, so it runs at most once even if another
        // hide event follows.
        if (auto hidden = std::exchange(onHidden_, nullptr)) hidden();
    }

private:
    std::function<void()> onHidden_;
};

// A control in a frame at least `minimumWidth` wide, content centred.
QWidget* framed(QWidget* control, int minimumWidth) {
    auto* frame = new QWidget;
    // A minimum and not a fixed width: shorter values leave the frame as it is, so the row does
    // not shift, and a longer one can widen it.
    frame->setMinimumWidth(minimumWidth);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(control, 0, Qt::AlignCenter);
    return frame;
}

}  // namespace

// The preferences are kept by reference and must outlive the page, whose destructor still uses
// them.
SettingsView::SettingsView(const DashboardPageContext& context, AppPreferences& preferences, QWidget* parent)
    : DashboardPage(context, parent), preferences_(preferences) {
    setObjectName(QStringLiteral("page-settings"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    scroll_ = new DashboardScrollArea;
    // A bar that is always there keeps the width for the column constant when the page's height
    // changes, for instance as the failure line appears.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    frame->addWidget(scroll_);
    buildPage();
    // Preferences shown here change in place (another control, the defaults).
    preferencesToken_ = preferences_.observe([this](std::string_view) { refreshPreferences(); });
}

SettingsView::~SettingsView() {
    // Comes first, so that a later change cannot call into a page that is gone.
    preferences_.cancelObservation(preferencesToken_);
    // Presented elements belong to the window, not to the page: close them with it.
    if (popover_) popover_->close();
    for (QWidget* presented : {static_cast<QWidget*>(clearAlert_), static_cast<QWidget*>(sheet_)}) {
        if (presented) {
            // Cuts the signals to this page before the delete, so that an answer or closing sent
            // on the way out does not reach a half-destroyed page.
            presented->disconnect(this);
            delete presented;
        }
    }
}

QMessageBox* SettingsView::clearConfirmation() const { return clearAlert_; }

void SettingsView::buildPage() {
    auto* outer = new QHBoxLayout;
    scroll_->column()->addLayout(outer);
    // The column has all the stretch until it reaches its maximum of 760. Width beyond that falls
    // to the two empty stretches, which centres it.
    outer->addStretch(0);
    column_ = new QWidget;
    column_->setMaximumWidth(static_cast<int>(kColumnWidth));
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addWidget(column_, 1, Qt::AlignTop);
    outer->addStretch(0);

    auto* stack = new QVBoxLayout(column_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(24);

    stack->addWidget(settingsTitleBlock(localizedQString("偏好设置"), {22, QFont::DemiBold, DashboardPalette::primaryText},
                                        localizedQString("调整监控频率、提醒条件和本地数据保留方式。"),
                                        {13, QFont::Normal, DashboardPalette::secondaryText}, 6, 58));
    saveFailure_ = new OneLineLabel;
    saveFailure_->setObjectName(QStringLiteral("settings-save-failure"));
    saveFailure_->setFont(systemFont(12, QFont::Medium));
    setTextColor(*saveFailure_, DashboardPalette::danger);
    // Hidden until a write fails. A hidden widget takes no place in the stack, so it leaves no gap
    // under the title.
    saveFailure_->hide();
    stack->addWidget(saveFailure_);

    // Makes one group of rows from untranslated keys: the titles and subtitles are looked up here,
    // so callers pass the key and a finished control. A new language therefore needs the page to
    // be built again.
    auto group = [&](std::string_view title, std::string_view subtitle,
                     std::initializer_list<std::tuple<std::string_view, std::string_view, QWidget*>> rows) {
        auto* content = new QWidget;
        auto* list = new QVBoxLayout(content);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(0);
        for (const auto& [rowTitle, rowSubtitle, control] : rows) {
            list->addWidget(new SettingsRow(localizedQString(rowTitle), localizedQString(rowSubtitle), control));
        }
        stack->addWidget(new SettingsGroup(localizedQString(title), localizedQString(subtitle), content));
    };

    auto* toggle = new SwitchButton;
    toggle->setObjectName(QStringLiteral("settings-monitor-at-launch"));
    toggle->setAccessibleName(localizedQString("启动时自动监控"));
    // Set before the signal is connected, so showing the stored value does not write it back.
    toggle->setChecked(preferences_.monitorAtLaunch());
    // Only the preference: it is read at the next launch.
    connect(toggle, &QAbstractButton::toggled, this,
            [this](bool on) { showWriteResult(preferences_.setMonitorAtLaunch(on)); });
    launchToggle_ = toggle;

    intervalMenu_ = new SettingsMenuValue(toQString(samplingIntervalTitle(preferences_.monitoringInterval())));
    intervalMenu_->setObjectName(QStringLiteral("settings-sampling-interval"));
    intervalMenu_->setAccessibleName(localizedQString("采样间隔"));
    connect(intervalMenu_, &QAbstractButton::clicked, this, &SettingsView::toggleSamplingIntervals);

    languageMenu_ = new SettingsMenuValue(toQString(languageTitle(preferences_.interfaceLanguage())));
    languageMenu_->setObjectName(QStringLiteral("settings-language-picker"));
    languageMenu_->setAccessibleName(localizedQString("显示语言"));
    connect(languageMenu_, &QAbstractButton::clicked, this, &SettingsView::toggleLanguages);

    auto* details = new PlainTextButton(localizedQString("查看"), DashboardPalette::accent, "chevron.right");
    details->setObjectName(QStringLiteral("settings-data-source-details"));
    details->setAccessibleName(localizedQString("数据来源与兼容性"));
    connect(details, &QAbstractButton::clicked, this, &SettingsView::showDataSourceDetails);

    clearButton_ = new PlainTextButton(localizedQString("清除事件历史"), DashboardPalette::danger);
    connect(clearButton_, &QAbstractButton::clicked, this, &SettingsView::confirmClear);

    // The row order here is the order on the page. Menu buttons sit in frames of a minimum width;
    // facts that cannot be changed use SettingsReadOnlyValue, which takes the key itself.
    group("监控", "决定 Quelvara 如何采样本机进程和传感器。",
          {{"启动时自动监控", "下次打开 Quelvara 时自动开始采样", toggle},
           {"采样间隔", "更短间隔会增加少量系统开销", framed(intervalMenu_, 104)}});
    group("提醒", "只有持续达到条件时才发送通知，减少干扰。",
          {{"允许系统通知", "当前版本尚未配置系统通知", new SettingsReadOnlyValue("未配置")},
           {"高负载持续时间", "当前由实时热状态和持续负载自动判断，暂不提供手动时长",
            new SettingsReadOnlyValue("自动")}});
    group("隐私与数据", "所有诊断记录仅保存在这台电脑。",
          {{"仅监控当前用户进程", "为保护隐私，仅采集当前登录用户的进程，不能关闭", new SettingsReadOnlyValue("固定")},
           {"事件历史保留", "为保护隐私，退出 Quelvara 后自动清空", new SettingsReadOnlyValue("本次会话")},
           {"数据来源与兼容性", "查看本机来源、更新频率和当前状态", details}});
    group("外观与维护", "保持界面与系统体验一致。",
          {{"显示语言", "选择 Quelvara 的显示语言，会立即生效", framed(languageMenu_, 124)},
           {"外观", "当前版本固定为浅色监控界面", new SettingsReadOnlyValue("浅色")},
           {"本地数据", "立即删除本次会话的全部事件记录", clearButton_}});

    auto* footer = new QWidget;
    footer->setFixedHeight(36);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footer_ = plainLabel(toQString(versionLine()), 11, QFont::Normal, DashboardPalette::tertiaryText);
    footer_->setObjectName(QStringLiteral("settings-version"));
    footerRow->addWidget(footer_);
    footerRow->addStretch(1);
    restoreButton_ = new PlainTextButton(localizedQString("恢复默认设置"), DashboardPalette::accent);
    connect(restoreButton_, &QAbstractButton::clicked, this, &SettingsView::restoreDefaults);
    footerRow->addWidget(restoreButton_);
    stack->addWidget(footer);
    stack->addStretch(1);

    // Sets the first margins, which need the scroll area but not the groups.
    layoutChanged();
}

void SettingsView::layoutChanged() {
    // layout() here gives the page's measures and not the QLayout that QWidget::layout would
    // return. The side padding follows them, while the top and bottom stay at 18 and 32.
    const int padding = static_cast<int>(layout().pageHorizontalPadding);
    scroll_->column()->setContentsMargins(padding, 18, padding, 32);
}

void SettingsView::refreshPreferences() {
    {
        // Without the blocker, setChecked would emit toggled and write the preference again from
        // inside its own change notice, or once more after a failed write. The braces end the
        // block as soon as the switch is set.
        const QSignalBlocker blocker(launchToggle_);
        launchToggle_->setChecked(preferences_.monitorAtLaunch());
    }
    intervalMenu_->setText(toQString(samplingIntervalTitle(preferences_.monitoringInterval())));
    intervalMenu_->updateGeometry();
    languageMenu_->setText(toQString(languageTitle(preferences_.interfaceLanguage())));
    languageMenu_->updateGeometry();
}

std::string SettingsView::versionLine() {
    return localizedFormat("Quelvara %@ · Linux", {std::string(kQuelvaraVersion)});
}

// Used for both the menu button and the popover's lines, so the chosen line and the button read
// alike.
std::string SettingsView::samplingIntervalTitle(MonitoringInterval interval) {
    return formatDuration(static_cast<double>(wholeSeconds(interval)));
}

std::string SettingsView::languageTitle(AppLanguage language) {
    switch (language) {
        case AppLanguage::system:
            return localized("跟随系统");
        case AppLanguage::simplifiedChinese:
            return localized("简体中文");
        case AppLanguage::english:
            // Not looked up, so this name reads the same whatever language the page is in.
            return "English";
    }
    return localized("跟随系统");
}

void SettingsView::selectSamplingInterval(MonitoringInterval interval) {
    const PreferenceWriteResult written = preferences_.setMonitoringInterval(interval);
    // The store samples at the interval in effect: a choice that was not saved is not made.
    actions().setMonitoringInterval(preferences_.monitoringInterval());
    // Cleared here as well as by the popover's callback, so the flag is also right when the choice
    // is made with no popover open.
    isShowingSamplingIntervals_ = false;
    closePopover();
    showWriteResult(written);
}

void SettingsView::selectLanguage(AppLanguage language) {
    // The window root rebuilds the shell, this page included, only after this returns.
    const PreferenceWriteResult written = preferences_.setInterfaceLanguage(language);
    // From here on the page is still used, which is why the rebuild has to wait for the return.
    isShowingLanguages_ = false;
    closePopover();
    showWriteResult(written);
}

// Deletes without asking. The question belongs to confirmClear, which calls this only on a yes.
void SettingsView::clearEventHistory() { actions().clearIncidentHistory(); }

// Tries all three writes even if an early one fails, then hands the interval in effect to the
// monitor, which does not follow from the preference write here. One result is shown for the
// three.
void SettingsView::restoreDefaults() {
    PreferenceWriteResult written = preferences_.setMonitorAtLaunch(true);
    // Both setters in the braces run, left to right, before the loop body starts; the loop merely
    // picks the result to report.
    for (PreferenceWriteResult next : {preferences_.setMonitoringInterval(MonitoringInterval::twoSeconds),
                                       preferences_.setInterfaceLanguage(AppLanguage::system)}) {
        // Keeps the first failure. If the first write is saved, the second fails and the third is
        // saved, the second's result is the one shown.
        if (written.saved()) written = std::move(next);
    }
    actions().setMonitoringInterval(preferences_.monitoringInterval());
    showWriteResult(written);
}

// Builds the message in two steps: the reason with the path in it, then the sentence around the
// reason. For notWritable and the path "/a/b" the untranslated text is "更改未能保存：没有写入 /a/b 的权限". No
// failure gives an empty string.
std::string SettingsView::saveFailureText(const PreferenceWriteResult& result) {
    const std::string& path = result.path;
    std::string why;
    switch (result.failure) {
        case PreferenceWriteFailure::none:
            return {};
        case PreferenceWriteFailure::fileIsAFolder:
            why = localizedFormat("%@ 是文件夹，不是设置文件", {path});
            break;
        case PreferenceWriteFailure::folderIsNotAFolder:
            why = localizedFormat("%@ 是文件，不是文件夹", {path});
            break;
        case PreferenceWriteFailure::notWritable:
            why = localizedFormat("没有写入 %@ 的权限", {path});
            break;
        case PreferenceWriteFailure::unreadable:
            why = localizedFormat("无法读取 %@", {path});
            break;
        case PreferenceWriteFailure::writeFailed:
            why = localizedFormat("写入 %@ 失败", {path});
            break;
    }
    return localizedFormat("更改未能保存：%@", {why});
}

void SettingsView::showWriteResult(const PreferenceWriteResult& result) {
    if (result.saved()) {
        // A write that succeeds also removes the message of an earlier one that did not.
        saveFailure_->hide();
        saveFailure_->clear();
        return;
    }
    // The path is the user's own: plain text, whatever it holds.
    saveFailure_->setText(displaySafe(toQString(saveFailureText(result))));
    saveFailure_->show();
    // The control may already show the choice that was not kept, as a clicked switch does, so it
    // is set again from the preferences.
    refreshPreferences();
}

void SettingsView::closePopover() {
    if (popover_) {
        // The popover's callback sets popover_ to null during this call, so a second call does
        // nothing.
        popover_->close();
    }
}

// One routine for both menus: the option type is the template's, `choose` is the method a clicked
// line calls and `flag` the member that tells whether this menu is open. The definition stands in
// this file with both of its uses.
template <class Option>
void SettingsView::openPopover(SettingsMenuValue* anchor, const std::vector<std::pair<Option, QString>>& options,
                               Option selected, void (SettingsView::*choose)(Option), bool SettingsView::*flag) {
    this->*flag = true;
    // The callback clears both the flag and the pointer, so any way of dismissing the popover
    // leaves the page ready to open one again.
    auto* popover = new PopoverFrame(this, [this, flag] {
        this->*flag = false;
        popover_ = nullptr;
    });
    popover->setObjectName(QStringLiteral("settings-popover"));
    auto* list = new QVBoxLayout(popover);
    list->setContentsMargins(8, 8, 8, 8);
    list->setSpacing(2);
    for (const auto& [option, title] : options) {
        auto* line = new SettingsOptionValue(title, option == selected);
        // The option is copied into the capture by name because a structured binding cannot be
        // captured directly before C++20, and the lambda outlives the loop.
        connect(line, &QAbstractButton::clicked, this, [this, choose, option = option] { (this->*choose)(option); });
        list->addWidget(line);
    }
    // The size must be settled before the move, which subtracts the width. A button ending at 900
    // and a popover 180 wide put its left edge at 720, and its top is 4 below the button.
    popover->adjustSize();
    // Under the button, its trailing edge on the button's trailing edge.
    const QPoint bottomRight = anchor->mapToGlobal(QPoint(anchor->width(), anchor->height() + 4));
    popover->move(bottomRight.x() - popover->width(), bottomRight.y());
    // Set before show, so closePopover can already reach it when the popover appears.
    popover_ = popover;
    popover->show();
}

void SettingsView::toggleSamplingIntervals() {
    // A second activation while the options are showing closes them. A click outside has by then
    // reset the flag through the callback, so the next press opens the menu afresh.
    if (isShowingSamplingIntervals_) {
        closePopover();
        return;
    }
    std::vector<std::pair<MonitoringInterval, QString>> options;
    for (auto interval : allMonitoringIntervals()) {
        options.emplace_back(interval, toQString(samplingIntervalTitle(interval)));
    }
    openPopover(intervalMenu_, options, preferences_.monitoringInterval(), &SettingsView::selectSamplingInterval,
                &SettingsView::isShowingSamplingIntervals_);
}

void SettingsView::toggleLanguages() {
    // The same switch as for the intervals, on its own flag, so that each menu button closes only
    // what it opened.
    if (isShowingLanguages_) {
        closePopover();
        return;
    }
    std::vector<std::pair<AppLanguage, QString>> options;
    for (auto language : allAppLanguages()) {
        options.emplace_back(language, toQString(languageTitle(language)));
    }
    openPopover(languageMenu_, options, preferences_.interfaceLanguage(), &SettingsView::selectLanguage,
                &SettingsView::isShowingLanguages_);
}

void SettingsView::confirmClear() {
    // One question at a time: further clicks change nothing until the open one is answered.
    if (clearAlert_) return;
    isConfirmingClear_ = true;
    auto* alert = new DashboardConfirmation(window(), {QStringLiteral("settings-clear-history-alert"),
                                                       QStringLiteral("confirmClearHistoryButton"),
                                                       QStringLiteral("cancelClearHistoryButton")});
    alert->setTexts(localizedQString("清除本次会话的事件历史？"), localizedQString("此操作不会影响系统数据或正在运行的进程。"),
                    localizedQString("清除"));
    connect(alert, &DashboardConfirmation::answered, this, [this](bool confirmed) {
        // Flag and pointer are reset for both answers and before the clearing, so the page no
        // longer counts the question as open when the history changes.
        isConfirmingClear_ = false;
        clearAlert_ = nullptr;
        if (confirmed) clearEventHistory();
    });
    clearAlert_ = alert;
    // Returns at once without waiting for the answer, which arrives later through the signal
    // connected above. It must therefore be connected by now.
    alert->open();
}

void SettingsView::showDataSourceDetails() {
    // While the sheet is open its pointer is set and another click does nothing.
    if (sheet_) return;
    isShowingDataSourceDetails_ = true;
    // The callback has to run after present has returned. Earlier, the null it stores would be
    // overwritten by this assignment and the guard above would keep the sheet from opening again.
    sheet_ = DataSourceDetailsView::present(window(), store(), adapter(), QStringLiteral("settings-data-source-sheet"), this, [this] {
        isShowingDataSourceDetails_ = false;
        sheet_ = nullptr;
    });
}

}  // namespace quelvara

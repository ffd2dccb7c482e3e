/*
 * Turns a TrayPresentation into what the user sees in the tray: the mark icon with its spoken
 * text, and a popup panel with figures, a status line or task card, and two buttons. The panel
 * makes its widgets once in build and from then on rewrites them in refresh, which runs at
 * construction and again when setPresentation gets a value that differs. popUp sizes, places and
 * shows it near a screen point. A button click hides the panel, which emits hidden, and then runs
 * the matching callback.
 */
#include "shell/QuelvaraTray.h"

#include <QGuiApplication>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>
#include <utility>

#include "services/Localization.h"
#include "shell/common/DashboardCard.h"
#include "shell/common/DashboardDivider.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {

namespace {

// A one-line text of the panel: what does not fit is cut, its whole text the tooltip.
OneLineLabel* oneLineLabel(double points, QFont::Weight weight, const SRGBColor& color) {
    // The label has no parent yet. The layout a caller adds it to gives it one, and with that its
    // lifetime.
    auto* label = new OneLineLabel;
    label->setFont(systemFont(points, weight));
    setTextColor(*label, color);
    return label;
}

// A rule with room above and below.
QWidget* makeDivider() {
    auto* holder = new QWidget;
    auto* stack = new QVBoxLayout(holder);
    // The room belongs to the holder, so hiding the holder, as refresh does with
    // attentionDivider_, takes the gap away together with the rule.
    stack->setContentsMargins(0, 6, 0, 6);
    stack->addWidget(new DashboardDivider);
    return holder;
}

// A rounded section on the state's background, without a border.
DashboardCard* makeStateSection() {
    auto* section = new DashboardCard(DashboardCardStyle::muted, 10);
    // The fill is left to refresh, which overrides it with the state's background each time the
    // section is shown.
    section->setBorderVisible(false);
    return section;
}

QPixmap symbolPixmap(std::string_view name, const QColor& color, int size) {
    return symbolIcon(name, color, size).pixmap(size, size);
}

// An icon of square pixmaps at the given sizes, each drawn by `draw`.
QIcon paintedIcon(std::initializer_list<int> sizes, const std::function<void(QPainter&, double)>& draw) {
    QIcon icon;
    // Each size is painted afresh instead of scaled from one large pixmap, so the small ones keep
    // their antialiased edges.
    for (int size : sizes) {
        QPixmap pixmap(size, size);
        // A new QPixmap holds undefined pixels. Without the fill they would show through around
        // the drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, size);
        // Painting ends before the icon takes the pixmap, so the icon gets a finished image that
        // no painter still holds.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The one test for a high load, shared by the mark's palette and the panel's choice of section.
// Observing does not count: it keeps the template mark and can show a status line, but no task
// card.
bool isAbnormalState(TrayPresentationState state) {
    return state == TrayPresentationState::highLoad || state == TrayPresentationState::actionRecommended;
}

}  // namespace

QuelvaraMarkPalette QuelvaraTrayLabel::markPalette() const {
    return isAbnormalState(presentation_.state) ? QuelvaraMarkPalette::fullColor : QuelvaraMarkPalette::template_;
}

// Collecting speaks the menu title alone, without the program's name. Normal puts a word for the
// state before the title: with the keys left untranslated and the title "12%", it gives "Quelvara
// 正常 · 12%". The remaining states break out to the last return and give the name and the title.
QString QuelvaraTrayLabel::accessibilityText() const {
    switch (presentation_.state) {
        case TrayPresentationState::collecting:
            return toQString(presentation_.menuTitle);
        case TrayPresentationState::normal:
            return toQString(localizedFormat("Quelvara %@", {localized("正常") + " · " + presentation_.menuTitle}));
        case TrayPresentationState::observing:
        case TrayPresentationState::highLoad:
        case TrayPresentationState::actionRecommended:
            break;
    }
    return toQString(localizedFormat("Quelvara %@", {presentation_.menuTitle}));
}

QIcon QuelvaraTrayLabel::icon() const {
    const QuelvaraMarkPalette palette = markPalette();
    return paintedIcon({16, 22, 24, 32, 48, 64}, [palette](QPainter& painter, double size) {
        // Tray areas may be light or dark; the template mark takes a grey that reads on both.
        drawQuelvaraMark(painter, QRectF(0, 0, size, size), palette, false, QColor(140, 140, 140));
    });
}

// Laid out on a grid of 128 units and scaled to each size. At 64 pixels a unit is 0.5, so the tile
// starts at 2, is 60 wide with corners of radius 14, and the mark starts at 7 and is 50 wide.
QIcon quelvaraApplicationIcon() {
    return paintedIcon({16, 32, 48, 64, 128, 256}, [](QPainter& painter, double size) {
        const double unit = size / 128.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(DashboardPalette::accentFill.color());
        painter.drawRoundedRect(QRectF(4 * unit, 4 * unit, 120 * unit, 120 * unit), 28 * unit, 28 * unit);
        drawQuelvaraMark(painter, QRectF(14 * unit, 14 * unit, 100 * unit, 100 * unit), QuelvaraMarkPalette::fullColor,
                         true, DashboardPalette::primaryText.color());
    });
}

// The strong colour of a state, used for the header symbol and the task's CPU figure, and as the
// base of the dark section tint. The return after the switch answers for a value outside the enum
// with the collecting colour.
SRGBColor trayStateColor(TrayPresentationState state) {
    switch (state) {
        case TrayPresentationState::collecting:
            return DashboardPalette::secondaryText;
        case TrayPresentationState::observing:
            return DashboardPalette::accent;
        case TrayPresentationState::normal:
            return DashboardPalette::success;
        case TrayPresentationState::highLoad:
            return DashboardPalette::warning;
        case TrayPresentationState::actionRecommended:
            return DashboardPalette::danger;
    }
    return DashboardPalette::secondaryText;
}

// The fill behind the status line or task card. A light scheme takes the palette's ready-made
// fills; a dark one lays the state's own colour over the window at 0.22 opacity. Collecting has a
// text colour for its state colour, so in the dark it gets a thin white veil instead, 26 of 255 or
// about a tenth.
QColor traySectionBackground(TrayPresentationState state, bool darkScheme) {
    if (darkScheme) {
        if (state == TrayPresentationState::collecting) return QColor(255, 255, 255, 26);
        return trayStateColor(state).color(0.22);
    }
    switch (state) {
        case TrayPresentationState::collecting:
            return DashboardPalette::subtleFill.color();
        case TrayPresentationState::observing:
            return DashboardPalette::accentFill.color();
        case TrayPresentationState::normal:
            return DashboardPalette::successFill.color();
        case TrayPresentationState::highLoad:
            return DashboardPalette::warningFill.color();
        case TrayPresentationState::actionRecommended:
            return DashboardPalette::dangerFill.color();
    }
    return DashboardPalette::subtleFill.color();
}

QuelvaraTrayPanel::QuelvaraTrayPanel(TrayPresentation presentation, std::function<void()> onOpenDashboard,
                                           std::function<void()> onQuit, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint),
      presentation_(std::move(presentation)),
      onOpenDashboard_(std::move(onOpenDashboard)),
      onQuit_(std::move(onQuit)) {
    setObjectName(QStringLiteral("trayPanel"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(kWidth);
    // build must come first: it creates the labels that refresh writes through without checking
    // them for null.
    build();
    refresh();
}

// Judged by the panel's own window colour, whose lightness runs from 0 to 255, so 128 is the
// middle. refresh asks again each time it runs.
bool QuelvaraTrayPanel::isDarkScheme() const { return palette().color(QPalette::Window).lightness() < 128; }

// Runs once, from the constructor. Texts that depend on the presentation start empty and are
// filled by refresh; the caption, the separator and the button titles are looked up here only, so
// they keep the language in effect when the panel was made.
void QuelvaraTrayPanel::build() {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 14, 16, 14);
    stack->setSpacing(0);

    auto* header = new QWidget;
    // refresh finds the header by this name and uses the result straight away, so the two strings
    // must stay the same.
    header->setObjectName(QStringLiteral("tray-status"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    headerIcon_ = new QLabel;
    headerRow->addWidget(headerIcon_);
    auto* titles = new QHBoxLayout;
    titles->setSpacing(6);
    headline_ = plainLabel(QString(), 15, QFont::DemiBold, DashboardPalette::primaryText);
    duration_ = plainLabel(QString(), 12, QFont::Normal, DashboardPalette::secondaryText);
    titles->addWidget(headline_, 0, Qt::AlignBaseline);
    titles->addWidget(duration_, 0, Qt::AlignBaseline);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    stack->addWidget(header);
    stack->addWidget(makeDivider());

    auto* figures = new QHBoxLayout;
    figures->setSpacing(0);
    // This order is shared with the figures array in refresh: index 0 is the CPU, 1 the
    // temperature, 2 the fan. Reorder both or the names and the values part ways.
    const char* ids[] = {"tray-metric-cpu", "tray-metric-temperature", "tray-metric-fan"};
    for (int i = 0; i < 3; ++i) {
        auto* cell = new QWidget;
        cell->setObjectName(QString::fromLatin1(ids[i]));
        auto* cellStack = new QVBoxLayout(cell);
        cellStack->setContentsMargins(0, 0, 0, 0);
        cellStack->setSpacing(3);
        metricTitles_[i] = plainLabel(QString(), 10, QFont::Normal, DashboardPalette::secondaryText);
        metricValues_[i] = plainLabel(QString(), 15, QFont::DemiBold, DashboardPalette::primaryText);
        cellStack->addWidget(metricTitles_[i]);
        cellStack->addWidget(metricValues_[i]);
        // Equal stretches share the row evenly, so a longer value in one cell does not by itself
        // claim more room than its neighbours.
        figures->addWidget(cell, 1, Qt::AlignTop);
        metrics_[i] = cell;
    }
    stack->addLayout(figures);

    attentionDivider_ = makeDivider();
    stack->addWidget(attentionDivider_);

    auto* status = makeStateSection();
    status->setObjectName(QStringLiteral("tray-status-line"));
    status->setMinimumHeight(32);
    status->body()->setContentsMargins(10, 0, 10, 0);
    auto* statusRow = new QHBoxLayout;
    status->body()->addLayout(statusRow);
    statusRow->setSpacing(8);
    statusIcon_ = new QLabel;
    statusText_ = oneLineLabel(12, QFont::Normal, DashboardPalette::primaryText);
    statusRow->addWidget(statusIcon_);
    statusRow->addWidget(statusText_, 1);
    // Kept as a plain QWidget, though refresh casts it back to DashboardCard without a check, and
    // does the same with taskCard_. Both must go on being made by makeStateSection or as another
    // DashboardCard.
    statusLine_ = status;
    stack->addWidget(status);

    // Takes the same place as the status line above. refresh shows one of the two or neither,
    // never both.
    auto* card = makeStateSection();
    card->setObjectName(QStringLiteral("tray-primary-task"));
    auto* cardStack = card->body();
    cardStack->setContentsMargins(10, 10, 10, 10);
    cardStack->setSpacing(5);
    auto* caption = plainLabel(QString(), 10, QFont::Normal, DashboardPalette::secondaryText);
    caption->setText(localizedQString("主要负载"));
    cardStack->addWidget(caption);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    taskName_ = oneLineLabel(13, QFont::Medium, DashboardPalette::primaryText);
    taskCPU_ = plainLabel(QString(), 13, QFont::DemiBold, DashboardPalette::primaryText);
    nameRow->addWidget(taskName_, 1);
    nameRow->addSpacing(8);
    nameRow->addWidget(taskCPU_);
    cardStack->addLayout(nameRow);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(4);
    taskRunning_ = plainLabel(QString(), 11, QFont::Normal, DashboardPalette::secondaryText);
    taskSeparator_ = plainLabel(QString(), 11, QFont::Normal, DashboardPalette::secondaryText);
    taskSeparator_->setText(localizedQString("·"));
    taskRemaining_ = oneLineLabel(11, QFont::Normal, DashboardPalette::secondaryText);
    taskRemaining_->setObjectName(QStringLiteral("tray-remaining-task-count"));
    footer->addWidget(taskRunning_);
    footer->addWidget(taskSeparator_);
    footer->addWidget(taskRemaining_, 1);
    cardStack->addLayout(footer);
    taskCard_ = card;
    stack->addWidget(card);

    stack->addWidget(makeDivider());

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    openButton_ = new QPushButton(localizedQString("打开仪表盘"));
    openButton_->setObjectName(QStringLiteral("tray-open-dashboard"));
    openButton_->setDefault(true);
    openButton_->setMinimumHeight(32);
    openButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QPalette prominent = openButton_->palette();
    prominent.setColor(QPalette::Button, DashboardPalette::accent.color());
    prominent.setColor(QPalette::ButtonText, Qt::white);
    openButton_->setPalette(prominent);
    quitButton_ = new QPushButton(localizedQString("退出"));
    quitButton_->setObjectName(QStringLiteral("tray-quit"));
    // With autoDefault on, a focused quit button would take Return as its own click. Off, the key
    // can travel on to the panel's keyPressEvent, which opens the dashboard.
    quitButton_->setAutoDefault(false);
    quitButton_->setMinimumHeight(32);
    quitButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(openButton_, &QPushButton::clicked, this, [this] {
        // Hiding first means hidden has been emitted and the popup has let go of the mouse and
        // keyboard before the callback runs. An empty callback is allowed: the click then just
        // closes the panel.
        hide();
        if (onOpenDashboard_) onOpenDashboard_();
    });
    connect(quitButton_, &QPushButton::clicked, this, [this] {
        hide();
        if (onQuit_) onQuit_();
    });
    buttons->addWidget(openButton_, 1);
    buttons->addWidget(quitButton_, 1);
    stack->addLayout(buttons);
}

void QuelvaraTrayPanel::setPresentation(TrayPresentation presentation) {
    // An equal presentation stops here, so repeated updates without a change cause no new texts,
    // pixmaps or resize.
    if (presentation == presentation_) return;
    presentation_ = std::move(presentation);
    refresh();
}

// Writes the whole presentation into the widgets made by build. A section that stays hidden keeps
// its old contents, which are rewritten before it is shown again.
void QuelvaraTrayPanel::refresh() {
    const auto& p = presentation_;
    const SRGBColor stateColor = trayStateColor(p.state);
    const QColor background = traySectionBackground(p.state, isDarkScheme());
    headerIcon_->setPixmap(symbolPixmap(p.symbolName, stateColor.color(), 18));
    headline_->setText(toQString(p.headline));
    duration_->setVisible(p.durationText.has_value());
    // The text is emptied as well as hidden, so no earlier duration is left in the label.
    duration_->setText(p.durationText ? toQString(*p.durationText) : QString());
    const TrayPresentationMetric* figures[] = {&p.cpu, &p.temperature, &p.fan};
    for (int i = 0; i < 3; ++i) {
        metricTitles_[i]->setText(toQString(figures[i]->title));
        metricValues_[i]->setText(toQString(figures[i]->value));
        // A figure may carry a separate wording for screen readers; without one the visible value
        // is spoken. The title "CPU" with the value "42%" and no separate wording gives "CPU 42%".
        const std::string spoken = figures[i]->accessibilityValue.value_or(figures[i]->value);
        metrics_[i]->setAccessibleName(toQString(localizedFormat("%@ %@", {figures[i]->title, spoken})));
    }
    findChild<QWidget*>(QStringLiteral("tray-status"))
        ->setAccessibleName(toQString(p.headline + (p.durationText ? " " + *p.durationText : std::string())));

    const bool abnormal = isAbnormalState(p.state);
    // The state decides first, then the data. An abnormal state with a primary task shows the
    // card; one without a task shows nothing here, even if there is a status message. The other
    // states show their message if there is one and ignore a primary task. When neither section
    // shows, the divider goes too, so two rules never stand together.
    const bool showsTask = abnormal && p.primaryTask.has_value();
    const bool showsStatus = !abnormal && p.statusMessage.has_value();
    attentionDivider_->setVisible(showsTask || showsStatus);
    statusLine_->setVisible(showsStatus);
    taskCard_->setVisible(showsTask);
    if (showsStatus) {
        static_cast<DashboardCard*>(statusLine_)->setFillOverride(background);
        // The normal state has a fixed check mark here, while the header above goes on using the
        // presentation's own symbol.
        if (p.state == TrayPresentationState::normal) {
            statusIcon_->setPixmap(symbolPixmap("checkmark.circle.fill", DashboardPalette::success.color(), 14));
        } else {
            statusIcon_->setPixmap(symbolPixmap(p.symbolName, stateColor.color(), 14));
        }
        statusText_->setText(toQString(*p.statusMessage));
    }
    if (showsTask) {
        static_cast<DashboardCard*>(taskCard_)->setFillOverride(background);
        // The name comes from a process: shown as plain, neutralised text.
        const QString application = displaySafe(toQString(p.primaryTask->application));
        // Cut to the card's width; while cut, the whole name is its (plain) tooltip.
        taskName_->setText(application);
        taskCPU_->setText(toQString(p.primaryTask->cpuText));
        setTextColor(*taskCPU_, stateColor);
        taskRunning_->setText(toQString(localizedFormat("运行 %@", {p.primaryTask->runningDuration})));
        // The separator and the count come and go together. With 0 remaining the footer is the
        // running time alone; with 3 it is followed by the dot and "另有 3 个需关注任务".
        const bool more = p.remainingAttentionTaskCount >= 1;
        taskSeparator_->setVisible(more);
        taskRemaining_->setVisible(more);
        if (more) {
            taskRemaining_->setText(toQString(localizedFormat("另有 %d 个需关注任务",
                                                       {static_cast<std::int64_t>(p.remainingAttentionTaskCount)})));
        }
        taskCard_->setAccessibleName(application);
    }
    // The width is fixed; the height follows what is shown.
    layout()->activate();
    // The activation above makes the layout take in the sections just shown or hidden now, not at
    // a later event. The height read here is then that of the new contents, also while the panel
    // is open.
    resize(kWidth, layout()->sizeHint().height());
}

// Centres the panel on the point with its top edge there, then moves it to fit the free area of
// the screen holding the point. A point on no screen uses the primary one, and with no screen at
// all the position is left unclamped.
void QuelvaraTrayPanel::popUp(const QPoint& near) {
    // Comes before the placement, which reckons with the final width and height.
    adjustSize();
    QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
    if (auto* screen = QGuiApplication::screenAt(near)) area = screen->availableGeometry();
    QPoint origin(near.x() - width() / 2, near.y());
    if (!area.isEmpty()) {
        // For an area from 0 to 1919, a width of 330 and a point at 1900, the centred left edge is
        // 1735 and is pulled back to 1589. The inner max keeps the upper bound from falling below
        // the lower one, which std::clamp requires, when the panel is wider than the area.
        origin.setX(std::clamp(origin.x(), area.left(), std::max(area.left(), area.right() - width())));
        // A panel that would pass the bottom opens upwards from the point. With the bottom at
        // 1039, the point at 1030 and a height of 260, 1290 is too low, so the top becomes 770.
        if (origin.y() + height() > area.bottom()) origin.setY(std::max(area.top(), near.y() - height()));
        origin.setY(std::max(origin.y(), area.top()));
    }
    move(origin);
    show();
    raise();
    activateWindow();
    // Focus starts on the open button, so Space opens the dashboard too until the user tabs away.
    openButton_->setFocus();
}

void QuelvaraTrayPanel::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // Sent from the hide event and not from the buttons, so a listener also hears of a click
    // outside or Escape.
    emit hidden();
}

void QuelvaraTrayPanel::keyPressEvent(QKeyEvent* event) {
    // Return opens the dashboard wherever the focus is (the quit button takes Space only).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Goes through click, so the key takes the same path as the mouse: hide first, then the
        // callback.
        openButton_->click();
        return;
    }
    // The base class gets the other keys; among them Escape, with which QWidget closes a popup.
    QFrame::keyPressEvent(event);
}

}  // namespace quelvara

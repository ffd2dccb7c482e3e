#include "pages/live-diagnosis/LoadSourceList.h"

#include <QEvent>
#include <QFontMetricsF>
#include <cmath>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "diagnosis/DashboardStore.h"
#include "shell/common/DashboardPrimaryButton.h"
#include "shell/common/DashboardScrollArea.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/EmptyStateView.h"
#include "shell/common/OneLineLabel.h"
#include "shell/common/SearchRow.h"
#include "shell/common/SegmentedSwitch.h"

namespace quelvara {

namespace {

constexpr double kLeadingPadding = 10;
constexpr double kTrailingPadding = 8;
constexpr double kMainCPUWidth = 54;
constexpr double kTotalCPUWidth = 48;

// The name column fills what the paddings and the two figures leave.
double nameWidthIn(double width) { return std::max(130.0, width - kLeadingPadding - kTrailingPadding - kMainCPUWidth - kTotalCPUWidth); }

QLabel* label(const QString& text, const SRGBColor& color, QWidget* parent) {
    QLabel* made = plainLabel(text, parent);
    setTextColor(*made, color);
    return made;
}

}  // namespace

SourceRowButton::SourceRowButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

bool SourceRowButton::takeInputs(Inputs inputs) {
    if (inputs_ && *inputs_ == inputs) return false;
    inputs_ = std::move(inputs);
    return true;
}

void SourceRowButton::setContent(const Content& content) {
    if (content == content_) return;
    content_ = content;
    update();
}

void SourceRowButton::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    if (layout == layout_) return;
    layout_ = layout;
    updateGeometry();
    update();
}

QSize SourceRowButton::sizeHint() const {
    const QFontMetricsF name(dashboardFont(layout_, 12, QFont::Medium));
    const QFontMetricsF sub(dashboardFont(layout_, 9));
    const int height = std::max(kMinimumHeight, static_cast<int>(std::ceil(name.height() + 2 + sub.height() + 12)));
    return {static_cast<int>(layout_.taskColumnWidth), height};
}

QSize SourceRowButton::minimumSizeHint() const { return {0, sizeHint().height()}; }

bool SourceRowButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        return answerElisionToolTip(event, this, content_.application + QLatin1Char('\n') + content_.subtitle, textCut_);
    }
    return QAbstractButton::event(event);
}

void SourceRowButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    if (content_.fill) painter.fillPath(shape, content_.fill->color());
    if (hasFocus()) {
        painter.setPen(QPen(DashboardPalette::accent.color(0.6), 1.5));
        painter.drawPath(shape);
    }

    const QFont nameFont = dashboardFont(layout_, 12, QFont::Medium);
    const QFont subFont = dashboardFont(layout_, 9);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF subMetrics(subFont);
    const double nameWidth = nameWidthIn(box.width());
    const double textHeight = nameMetrics.height() + 2 + subMetrics.height();
    const double top = (box.height() - textHeight) / 2;

    const QString name = nameMetrics.elidedText(content_.application, Qt::ElideRight, nameWidth);
    const QString subtitle = subMetrics.elidedText(content_.subtitle, Qt::ElideRight, nameWidth);
    textCut_ = name != content_.application || subtitle != content_.subtitle;
    painter.setFont(nameFont);
    painter.setPen(DashboardPalette::primaryText.color());
    painter.drawText(QRectF(kLeadingPadding, top, nameWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     name);
    painter.setFont(subFont);
    painter.setPen(DashboardPalette::tertiaryText.color());
    painter.drawText(QRectF(kLeadingPadding, top + nameMetrics.height() + 2, nameWidth, subMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, subtitle);

    const SRGBColor figure = sourceRowFigureColor(content_.selected);
    painter.setPen(figure.color());
    double x = kLeadingPadding + nameWidth;
    painter.setFont(dashboardFont(layout_, 11, QFont::DemiBold));
    painter.drawText(QRectF(x, 0, kMainCPUWidth, box.height()), Qt::AlignRight | Qt::AlignVCenter, content_.mainCPU);
    x += kMainCPUWidth;
    painter.setFont(dashboardFont(layout_, 11));
    painter.drawText(QRectF(x, 0, kTotalCPUWidth, box.height()), Qt::AlignRight | Qt::AlignVCenter, content_.totalCPU);
}

SourceColumnHeader::SourceColumnHeader(QWidget* parent) : QWidget(parent) { setFixedHeight(28); }

void SourceColumnHeader::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    layout_ = layout;
    update();
}

void SourceColumnHeader::setTrailingInset(int inset) {
    if (inset == trailingInset_) return;
    trailingInset_ = inset;
    update();
}

void SourceColumnHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double width = this->width() - trailingInset_;
    const double nameWidth = nameWidthIn(width);
    painter.setFont(dashboardFont(layout_, 10, QFont::Medium));
    painter.setPen(DashboardPalette::tertiaryText.color());
    const double h = height();
    painter.drawText(QRectF(kLeadingPadding, 0, nameWidth, h), Qt::AlignLeft | Qt::AlignVCenter, localizedQString("来源"));
    // A title wider than its figures runs into the name column rather than being cut.
    painter.drawText(QRectF(kLeadingPadding + nameWidth, 0, kMainCPUWidth, h),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, localizedQString("主要进程 CPU"));
    painter.drawText(QRectF(kLeadingPadding + nameWidth + kMainCPUWidth, 0, kTotalCPUWidth, h),
                     Qt::AlignRight | Qt::AlignVCenter, localizedQString("合计"));
    painter.fillRect(QRectF(0, h - 1, this->width(), 1), DashboardPalette::border.color());
}

LoadSourceListColumn::LoadSourceListColumn(const DashboardLayoutMetrics& layout, ProcessListScope scope,
                                           QWidget* parent)
    : QWidget(parent), layout_(layout) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* titleRow = new QWidget(this);
    titleRow->setFixedHeight(24);
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    title_ = label(QString(), DashboardPalette::primaryText, titleRow);
    count_ = label(QString(), DashboardPalette::tertiaryText, titleRow);
    titleLayout->addWidget(title_, 0, Qt::AlignBaseline);
    titleLayout->addStretch(1);
    titleLayout->addWidget(count_, 0, Qt::AlignBaseline);
    fonts_.add(title_, 13, QFont::DemiBold);
    fonts_.add(count_, 10);
    column->addWidget(titleRow);

    QStringList titles;
    QStringList names;
    for (const ProcessListScope each : allProcessListScopes()) {
        titles << localizedQString(processListScopeKey(each));
        names << QStringLiteral("processListScope-%1").arg(each == ProcessListScope::attention ? "attention" : "all");
    }
    scope_ = new SegmentedSwitch(titles, scope == ProcessListScope::attention ? 0 : 1, this);
    scope_->setObjectName(QStringLiteral("processListScope"));
    scope_->setSegmentObjectNames(names);
    scope_->setFixedHeight(28);
    connect(scope_, &SegmentedSwitch::selectionChanged, this, [this](int index) {
        emit scopeSelected(index == 0 ? ProcessListScope::attention : ProcessListScope::all);
    });
    column->addWidget(scope_);

    subtitle_ = new OneLineLabel(this);
    setTextColor(*subtitle_, DashboardPalette::tertiaryText);
    fonts_.add(subtitle_, 10);
    column->addWidget(subtitle_);

    search_ = new SearchRow(localizedQString("筛选进程或应用"), this);
    search_->setObjectName(QStringLiteral("processSearch"));
    search_->setFixedHeight(32);
    fonts_.add(search_->lineEdit(), 10);
    connect(search_, &SearchRow::textChanged, this, &LoadSourceListColumn::queryEdited);
    column->addWidget(search_);

    header_ = new SourceColumnHeader(this);
    column->addWidget(header_);

    rowsScroll_ = new DashboardScrollArea(this);
    rowsHost_ = rowsScroll_->content();
    rowsLayout_ = rowsScroll_->column();
    rowsLayout_->setSpacing(4);
    rowsLayout_->addStretch(1);
    rows_ = std::make_unique<KeyedWidgetColumn<SourceRowButton>>(rowsLayout_, 0);
    rows_->setAnimated(true);  // a new order slides over a quarter second
    column->addWidget(rowsScroll_, 1);

    empty_ = new EmptyStateView(this);
    empty_->setObjectName(QStringLiteral("taskListState"));
    column->addWidget(empty_, 1);

    notice_ = new QWidget(this);
    notice_->setObjectName(QStringLiteral("selectedSourceFilteredNotice"));
    auto* noticeLayout = new QHBoxLayout(notice_);
    noticeLayout->setContentsMargins(0, 0, 0, 0);
    noticeLayout->setSpacing(6);
    QLabel* noticeText = label(localizedQString("当前详情未包含在筛选结果中"), DashboardPalette::warning, notice_);
    fonts_.add(noticeText, 10);
    QPushButton* clear = linkButton(localizedQString("清除筛选"), notice_);
    clear->setObjectName(QStringLiteral("clearSourceFilter"));
    fonts_.add(clear, 10, QFont::Medium);
    connect(clear, &QPushButton::clicked, this, &LoadSourceListColumn::clearFilterClicked);
    noticeLayout->addWidget(noticeText);
    noticeLayout->addStretch(1);
    noticeLayout->addWidget(clear);
    notice_->hide();
    column->addWidget(notice_);

    status_ = label(QString(), DashboardPalette::tertiaryText, this);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status_->setFixedHeight(32);
    fonts_.add(status_, 10);
    column->addWidget(status_);

    setLayoutMetrics(layout);
}

LoadSourceListColumn::~LoadSourceListColumn() = default;

void LoadSourceListColumn::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    layout_ = layout;
    setFixedWidth(static_cast<int>(layout.taskColumnWidth));
    fonts_.apply(layout);
    header_->setLayoutMetrics(layout);
    for (const std::string& id : rows_->ids()) rows_->widget(id)->setLayoutMetrics(layout);
}

void LoadSourceListColumn::setQueryText(const QString& text) {
    if (search_->text() != text) search_->setText(text);
}

void LoadSourceListColumn::refreshScopeSegments(ProcessListScope scope) {
    const auto scopes = allProcessListScopes();
    for (std::size_t i = 0; i < scopes.size(); ++i) {
        SegmentButton* segment = scope_->segment(static_cast<int>(i));
        if (segment == nullptr) continue;
        setAccessibilityIfChanged(*segment, localizedQString(processListScopeKey(scopes[i])),
                                  toQString(selectionValueText(scopes[i] == scope)));
    }
    const int index = scope == ProcessListScope::attention ? 0 : 1;
    if (scope_->selected() != index) scope_->setSelected(index);
}

void LoadSourceListColumn::refresh(const DashboardStore& store, const std::string& query, ProcessListScope scope) {
    // One base list per refresh, so every part below reads the same sample.
    const std::vector<DashboardTask> displayed =
        scope == ProcessListScope::attention ? store.displayedTasks() : std::vector<DashboardTask>{};
    const std::vector<DashboardTask>& base = scope == ProcessListScope::attention ? displayed : store.allTasks();
    const std::vector<const DashboardTask*> filtered = filterSources(base, query);
    const std::string& selectedID = store.selectedTaskID();

    setTextIfChanged(*title_, toQString(sourceListTitle(scope)));
    setTextIfChanged(*count_, toQString(sourceCountText(scope, filtered)));
    setTextIfChanged(*subtitle_, toQString(sourceListSubtitle(scope, store.allTasks())));
    refreshScopeSegments(scope);

    const bool empty = filtered.empty();
    setVisibleIfChanged(*rowsScroll_, !empty);
    setVisibleIfChanged(*empty_, empty);
    if (empty) {
        const QString title = toQString(emptyStateTitle(store.latestSystemSample().has_value(), scope));
        const QString hint = toQString(emptyStateHint(scope));
        if (empty_->titleLabel()->text() != title || empty_->hintLabel()->text() != hint) {
            empty_->setContent(QStringLiteral("waveform.path.ecg"), title, hint);
        }
    }
    setVisibleIfChanged(*notice_, isSelectedSourceFilteredOut(query, store.allTasks(), selectedID, filtered));

    const DashboardTask* selectedTask = findTask(store.allTasks(), selectedID);
    const std::optional<DashboardProcessNode> node = store.selectedProcessNode();
    setTextIfChanged(*status_, displaySafe(toQString(sourceStatusLine(selectedTask, node ? &*node : nullptr))));

    // Rows last: a notice or state shown above lays the column out again, which
    // would cut a slide of the rows short.
    std::vector<std::string> ids;
    ids.reserve(filtered.size());
    for (const DashboardTask* task : filtered) ids.push_back(task->id);
    const QString selectedValue = toQString(selectionValueText(true));
    const QString unselectedValue = toQString(selectionValueText(false));
    rows_->sync(
        ids,
        [this](const std::string& id) {
            auto* row = new SourceRowButton(rowsHost_);
            row->setObjectName(toQString(sourceRowIdentifier(id)));
            row->setLayoutMetrics(layout_);
            connect(row, &QAbstractButton::clicked, this, [this, id] { emit sourceClicked(id); });
            return row;
        },
        [&](SourceRowButton* row, std::size_t index) {
            const DashboardTask& task = *filtered[index];
            const bool selected = task.id == selectedID;
            SourceRowButton::Content content = row->content();
            // Most samples change no row's texts, only its place or fill: build them on a change only.
            const bool finite = std::isfinite(task.targetProcess.cpu) && std::isfinite(task.cpu);
            if (row->takeInputs({task.application, task.targetProcess.name, task.targetProcess.pid,
                                 roundedCPU(task.targetProcess.cpu), roundedCPU(task.cpu), finite})) {
                content.application = displaySafe(toQString(task.application));
                content.subtitle = displaySafe(toQString(sourceRowSubtitle(task)));
                content.mainCPU = toQString(cpuPercentText(task.targetProcess.cpu));
                content.totalCPU = toQString(cpuPercentText(task.cpu));
                row->setAccessibleName(displaySafe(toQString(sourceRowAccessibilityLabel(task))));
            }
            content.selected = selected;
            content.fill = sourceRowFill(selected, index);
            row->setContent(content);
            const QString& value = selected ? selectedValue : unselectedValue;
            if (row->accessibleDescription() != value) row->setAccessibleDescription(value);
        });

    const QScrollBar* bar = rowsScroll_->verticalScrollBar();
    header_->setTrailingInset(bar->isVisible() ? bar->width() : 0);
}

}  // namespace quelvara

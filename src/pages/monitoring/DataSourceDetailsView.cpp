/*
 * Shows one card per data source and keeps the cards in step with the store. The constructor
 * builds the fixed frame and subscribes to the adapter; from then on every path goes through
 * refresh, which reads the descriptors afresh, rebuilds the cards only if the set or order of
 * metrics differs, and then fills each card. Rows and descriptors are paired by index, so
 * rebuilding has to come before filling. The view never writes to the store, and closing is only
 * signalled to the outside.
 */
#include "pages/monitoring/DataSourceDetailsView.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "diagnosis/DashboardStore.h"
#include "services/Localization.h"
#include "shell/common/DashboardDivider.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardStoreAdapter.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"

namespace quelvara {

namespace {

// A capsule of the status word on its colour at a tenth of its opacity.
class StatusBadge : public QLabel {
public:
    StatusBadge() {
        // The margins are what makes room for the capsule around the word, as the fill covers the
        // label's whole rectangle.
        setFont(systemFont(11, QFont::Medium));
        setContentsMargins(9, 4, 9, 4);
    }
    // The stored colour drives the fill in paintEvent, while the text colour is set here, so both
    // have to change together. The badge brings an untranslated key, which is localised at this
    // point.
    void setBadge(const DataSourceStatusBadge& badge) {
        color_ = badge.color;
        setText(localizedQString(badge.wordKey));
        setTextColor(*this, color_);
    }
    SRGBColor badgeColor() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_.color(0.1));
        // A radius of half the height makes the ends semicircles: 11 for a badge 22 high.
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        // QLabel opens a painter of its own on this widget, and only one may be active at a time,
        // so this one must end first. The fill comes before the base call because the text would
        // otherwise be painted over.
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    // Gives the fill a defined colour if the badge is painted before its first setBadge.
    SRGBColor color_ = DashboardPalette::tertiaryText;
};

// A white card with a one-point border and rounded corners.
class RowCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A one-unit pen is centred on its path, so half of it falls outside. With the inset, a
        // card 100 wide has its path from 0.5 to 99.5 and its border from 0 to 100, and no edge is
        // cut off.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(DashboardPalette::border.color(), 1));
        painter.setBrush(DashboardPalette::cardBackground.color());
        painter.drawRoundedRect(box, 12, 12);
    }
};

}  // namespace

// The words are keys that still have to be localised. Without a default case compilers can warn
// about a status that was not handled; the final return covers values outside the enumerators.
DataSourceStatusBadge dataSourceStatusBadge(DataSourceStatus status) {
    switch (status) {
        case DataSourceStatus::available:
            return {"可用", DashboardPalette::success};
        case DataSourceStatus::warmingUp:
            return {"采集中", DashboardPalette::warning};
        case DataSourceStatus::notPresent:
            return {"未检测到", DashboardPalette::tertiaryText};
        case DataSourceStatus::unsupported:
            return {"不支持", DashboardPalette::tertiaryText};
        case DataSourceStatus::permissionDenied:
            return {"权限受限", DashboardPalette::tertiaryText};
        case DataSourceStatus::temporarilyUnavailable:
            return {"暂不可用", DashboardPalette::tertiaryText};
    }
    return {"暂不可用", DashboardPalette::tertiaryText};
}

// A missing time means that no successful read was recorded, and it gets a sentence of its own
// rather than an empty field.
QString dataSourceLastUpdateText(const std::optional<Date>& lastUpdatedAt) {
    if (!lastUpdatedAt) {
        return localizedQString("尚无成功读取");
    }
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(lastUpdatedAt->time_since_epoch()).count();
    // Converts to the computer's local time and drops the date, so an update from an earlier day
    // shows its time alone.
    const QTime time = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds)).time();
    // The long style with seconds, without the time zone some locales append.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // A pattern such as "HH:mm:ss t" becomes "HH:mm:ss " here, and trimming then removes the space
    // left at the end.
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(time, format.trimmed());
}


// The store is kept by reference and read on every refresh, so it must outlive the view. The
// adapter is needed only for the connection made at the end.
DataSourceDetailsView::DataSourceDetailsView(DashboardStore& store, DashboardStoreAdapter& adapter, QWidget* parent)
    : QWidget(parent), store_(store) {
    setObjectName(QStringLiteral("page-data-source-details"));
    setBackgroundColor(*this, DashboardPalette::windowBackground);
    setMinimumSize(720, 560);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(22, 22, 22, 22);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(plainLabel(localizedQString("数据来源与兼容性"), 22, QFont::DemiBold, DashboardPalette::primaryText));
    titles->addWidget(plainLabel(localizedQString("查看每项指标的本机来源、更新频率和当前可用状态。"), 12, QFont::Normal,
                                DashboardPalette::secondaryText));
    header->addLayout(titles);
    header->addStretch(1);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("close-data-source-details"));
    close->setAutoRaise(true);
    close->setIcon(symbolIcon("xmark.circle.fill", DashboardPalette::tertiaryText.color(), 20));
    close->setIconSize(QSize(20, 20));
    close->setAccessibleName(localizedQString("关闭"));
    close->setToolTip(localizedQString("关闭"));
    close->setCursor(Qt::PointingHandCursor);
    // The view does not close itself; it emits dismissRequested and leaves the closing to its
    // presenter.
    connect(close, &QToolButton::clicked, this, &DataSourceDetailsView::dismissRequested);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(new DashboardDivider);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the list follow the width of the viewport, so the cards and their wrapped texts adapt
    // when the sheet is resized.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* listWidget = new QWidget;
    setBackgroundColor(*listWidget, DashboardPalette::windowBackground);
    list_ = new QVBoxLayout(listWidget);
    list_->setContentsMargins(22, 22, 22, 22);
    list_->setSpacing(12);
    // This stretch must remain the last item of the list. It pushes the cards to the top, and
    // rebuildRows counts on it when it works out where to insert.
    list_->addStretch(1);
    // The list has its layout by now, which QScrollArea expects before it takes the widget. Cards
    // can still be added to that layout later.
    scroll->setWidget(listWidget);
    column->addWidget(scroll, 1);
    column->addWidget(new DashboardDivider);

    auto* footer = new QWidget;
    footer->setFixedHeight(46);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(22, 0, 22, 0);
    footerRow->setSpacing(7);
    auto* lock = new QLabel;
    lock->setPixmap(symbolIcon("lock.shield", DashboardPalette::tertiaryText.color(), 12).pixmap(12, 12));
    footerRow->addWidget(lock);
    footerRow->addWidget(plainLabel(localizedQString("所有指标都在本机读取和处理，不包含序列号、用户名或文件路径。"), 11,
                                   QFont::Normal, DashboardPalette::tertiaryText));
    footerRow->addStretch(1);
    column->addWidget(footer);

    // Passing this as the context ends the connection together with the view, so the lambda cannot
    // run on a destroyed object. Changes to other store properties are ignored, since one of these
    // two has to be reported before the rows are read again.
    connect(&adapter, &DashboardStoreAdapter::storeChanged, this, [this](StoreChanges changes) {
        if (changes.intersects({StoreProperty::latestSystemSample, StoreProperty::monitoringInterval})) {
            refresh();
        }
    });
    // Fills the sheet at once instead of leaving it empty until the next store change.
    refresh();
}

// Safe to call repeatedly: unchanged rows keep their widgets, and with them the scroll position.
// Without a sample the descriptors are built from a null pointer, so rows can be listed before the
// first measurement.
void DataSourceDetailsView::refresh() {
    const auto& latest = store_.latestSystemSample();
    const auto descriptors = dataSourceDescriptors(latest ? &*latest : nullptr, store_.monitoringInterval(),
                                                   store_.lastSuccessfulSourceUpdates());
    // The size is compared first, and the loop does not start if it differs, so rows_[i] stays in
    // range. On the first call rows_ is empty, so any descriptors at all lead to a rebuild.
    bool sameRows = descriptors.size() == rows_.size();
    for (std::size_t i = 0; sameRows && i < descriptors.size(); ++i) {
        sameRows = descriptors[i].metricID == rows_[i].metricID;
    }
    if (!sameRows) {
        rebuildRows(descriptors);
    }
    // Both lists now have the same length and order, so the index pairs each row with its own
    // descriptor.
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        fillRow(rows_[i], descriptors[i]);
    }
}

void DataSourceDetailsView::rebuildRows(const std::vector<DataSourceDescriptor>& descriptors) {
    for (auto& row : rows_) {
        // Deleting the card also deletes the labels inside it and takes it out of the list layout.
        // The row's other pointers are invalid from here on, which is why the rows are cleared
        // right after the loop.
        delete row.card;
    }
    rows_.clear();
    for (const auto& descriptor : descriptors) {
        Row row;
        row.metricID = descriptor.metricID;
        row.card = new RowCard;
        row.card->setObjectName(QStringLiteral("data-source-row-") + toQString(std::string(rawValue(descriptor.metricID))));
        auto* stack = new QVBoxLayout(row.card);
        stack->setContentsMargins(15, 15, 15, 15);
        stack->setSpacing(10);

        auto* top = new QHBoxLayout;
        row.name = plainLabel({}, 15, QFont::DemiBold, DashboardPalette::primaryText);
        top->addWidget(row.name);
        top->addStretch(1);
        row.badge = new StatusBadge;
        top->addWidget(row.badge);
        stack->addLayout(top);

        auto* fields = new QHBoxLayout;
        fields->setSpacing(20);
        // Adds one captioned column to the fields layout and returns the value label, so that
        // fillRow can reach it later. The caption is fixed, and only the value changes.
        auto field = [&](std::string_view labelKey) {
            auto* box = new QVBoxLayout;
            box->setSpacing(3);
            box->addWidget(plainLabel(localizedQString(labelKey), 10, QFont::Medium, DashboardPalette::tertiaryText));
            auto* value = plainLabel({}, 11, QFont::Medium, DashboardPalette::primaryText);
            value->setWordWrap(true);
            // Limits a value to two lines and two spare pixels, so a long source name cannot
            // stretch the whole card.
            value->setMaximumHeight(value->fontMetrics().lineSpacing() * 2 + 2);
            value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            box->addWidget(value);
            // Keeps caption and value at the top when a neighbouring column needs more lines.
            box->addStretch(1);
            // The equal stretch factor divides the spare width evenly among the columns.
            fields->addLayout(box, 1);
            return value;
        };
        row.friendly = field("用户可读来源");
        row.technical = field("技术来源");
        row.cadence = field("更新频率");
        row.lastUpdate = field("最后成功更新");
        stack->addLayout(fields);

        row.reason = plainLabel({}, 11, QFont::Normal, DashboardPalette::secondaryText);
        row.reason->setWordWrap(true);
        row.reason->setContentsMargins(0, 2, 0, 0);
        stack->addWidget(row.reason);

        // Inserts just before the closing stretch, which keeps the descriptors' order: with three
        // cards present the count is 4, so the next goes in at index 3. The insertion also gives
        // the card its parent.
        list_->insertWidget(list_->count() - 1, row.card);
        // Copies only the pointers; the widgets themselves belong to the card.
        rows_.push_back(row);
    }
}

// Expects a row whose widgets rebuildRows has already created. Texts are compared before they are
// set, so a refresh that changes nothing leaves those labels alone.
void DataSourceDetailsView::fillRow(Row& row, const DataSourceDescriptor& descriptor) {
    auto set = [](QLabel* label, const QString& text) {
        if (label->text() != text) label->setText(text);
    };
    set(row.name, toQString(descriptor.displayName));
    // The header knows the badge only as a QLabel, because its class is local to this source file.
    // The cast holds as long as rebuildRows, the one place that creates badges, makes them
    // StatusBadge objects.
    static_cast<StatusBadge*>(row.badge)->setBadge(dataSourceStatusBadge(descriptor.status));
    set(row.friendly, toQString(descriptor.friendlySourceName));
    set(row.technical, toQString(descriptor.technicalSourceName));
    set(row.cadence, toQString(descriptor.updateCadence));
    set(row.lastUpdate, dataSourceLastUpdateText(descriptor.lastUpdatedAt));
    // A hidden reason takes no room in the card, and its text is emptied as well, so an old
    // message cannot return with the label.
    row.reason->setVisible(descriptor.reason.has_value());
    set(row.reason, descriptor.reason ? toQString(*descriptor.reason) : QString());
    row.card->setAccessibleName(toQString(descriptor.displayName));
}

}  // namespace quelvara

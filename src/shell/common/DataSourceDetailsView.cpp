/*
 * Builds the sheet of data source cards and keeps it current while the store changes. The view's
 * constructor lays out header, scrolling list and footer, subscribes to the adapter and then calls
 * refresh(), which turns the store's descriptors into finished rows, compares them with current_
 * and hands a changed set to the keyed column. Cards are created by id and filled through
 * setRow(). A card keeps its row uncut, so it can trim the two-line fields again when its width
 * changes. present() wraps the view in a dialog that frees itself on closing.
 */
#include "shell/common/DataSourceDetailsView.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "diagnosis/DashboardStore.h"
#include "shell/common/CapsuleBadge.h"
#include "shell/common/DashboardDivider.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardStoreAdapter.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/KeyedWidgetColumn.h"
#include "shell/common/OneLineLabel.h"
#include "shell/common/TintedFill.h"

namespace quelvara {

namespace {

QString loc(std::string_view key) { return localizedQString(key); }

QLabel* makeLabel(const QString& text, double points, QFont::Weight weight, const SRGBColor& color) {
    return plainLabel(text, points, weight, color);
}

QWidget* makeDivider() { return new DashboardDivider; }

// Compares with what the label shows now, which for a two-line field is the cut text, so a refresh
// with the same value at the same width does nothing here.
void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

// At most two lines; a longer value ends in an ellipsis on the second.
QString twoLines(const QLabel& label, const QString& text, int width) {
    // Without a width there is nothing to wrap against, so the text stays whole.
    if (width <= 0) return text;
    const QFontMetrics metrics(label.font());
    // The height of 10000 just gives the wrapped text room; the height that comes back tells how
    // many lines it took.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text);
    // With a line spacing of 14 the limit is 29: two lines of 28 pass, three of 42 are cut.
    if (bounds.height() <= metrics.lineSpacing() * 2 + 1) return text;
    QString cut = text;
    // Each try measures the text with the ellipsis already added, as that character can itself
    // push the last word onto a third line. If nothing fits, the ellipsis alone is returned.
    while (!cut.isEmpty() &&
           metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, cut + QStringLiteral("…")).height() >
               metrics.lineSpacing() * 2 + 1) {
        cut.chop(1);
    }
    return cut + QStringLiteral("…");
}

}  // namespace

DataSourceRowCard::DataSourceRowCard(QWidget* parent) : DashboardCard(DashboardCardStyle::card, 12, parent) {
    body()->setContentsMargins(15, 15, 15, 15);
    body()->setSpacing(10);
    auto* top = new QHBoxLayout;
    name_ = makeLabel({}, 15, QFont::DemiBold, DashboardPalette::primaryText);
    top->addWidget(name_);
    top->addStretch(1);
    badge_ = new CapsuleBadge;
    top->addWidget(badge_);
    body()->addLayout(top);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(20);
    // Builds one caption-over-value column, adds it to the row and returns the value label, which
    // starts empty and is filled by setRow().
    auto field = [&](std::string_view labelKey) {
        auto* box = new QVBoxLayout;
        box->setSpacing(3);
        box->addWidget(makeLabel(loc(labelKey), 10, QFont::Medium, DashboardPalette::tertiaryText));
        auto* value = makeLabel({}, 11, QFont::Medium, DashboardPalette::primaryText);
        value->setWordWrap(true);
        value->setMaximumHeight(value->fontMetrics().lineSpacing() * 2 + 2);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        value->setMinimumWidth(40);
        // Ignoring the text's own width lets the equal stretch factors share out the row.
        // Otherwise a long value would widen its column, and the cut, which depends on that width,
        // would in turn change it.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        box->addWidget(value);
        box->addStretch(1);
        fields->addLayout(box, 1);
        return value;
    };
    friendly_ = field("用户可读来源");
    technical_ = field("技术来源");
    cadence_ = field("更新频率");
    lastUpdate_ = field("最后成功更新");
    body()->addLayout(fields);

    reason_ = makeLabel({}, 11, QFont::Normal, DashboardPalette::secondaryText);
    reason_->setWordWrap(true);
    reason_->setContentsMargins(0, 2, 0, 0);
    body()->addWidget(reason_);
    // Stays hidden until setRow() brings a reason.
    reason_->hide();
}

void DataSourceRowCard::setRow(const DataSourceSheetRow& row) {
    setTextIfChanged(name_, toQString(row.name));
    badge_->setBadge(toQString(row.statusWord), row.statusColor, tintedFill(row.statusColor, 0.1));
    // Must come before applyTwoLineFields(), which reads its three texts from row_.
    row_ = row;
    applyTwoLineFields();
    setTextIfChanged(lastUpdate_, toQString(row.lastUpdate));
    // Without a reason the label is hidden as well as emptied, so it takes no room in the card.
    reason_->setVisible(row.reason.has_value());
    setTextIfChanged(reason_, row.reason ? toQString(*row.reason) : QString());
    setAccessibleName(toQString(row.name));
    setAccessibleDescription(toQString(row.statusWord));
}

void DataSourceRowCard::applyTwoLineFields() {
    const auto apply = [](QLabel* label, const std::string& text) {
        const QString whole = toQString(text);
        // 140 stands in while the label reports no width; a later resize of the card cuts the text
        // again at the real one.
        const QString shown = twoLines(*label, whole, label->width() > 0 ? label->width() : 140);
        setTextIfChanged(label, shown);
        // A cut value shows its whole text as tooltip, as the one-line label does.
        label->setToolTip(shown == whole ? QString() : wholeTextToolTip(whole));
    };
    apply(friendly_, row_.friendlySource);
    apply(technical_, row_.technicalSource);
    apply(cadence_, row_.cadence);
}

// Starts again from the whole texts in row_, so widening the card brings back words that a
// narrower width had cut.
void DataSourceRowCard::resizeEvent(QResizeEvent* event) {
    DashboardCard::resizeEvent(event);
    applyTwoLineFields();  // the cut follows the width the fields now have
}

// The close button leads to reject(), which emits finished, and both the callback and the deletion
// hang on that signal. The view refers to `store` without owning it, so the store has to outlive
// the dialog.
QDialog* DataSourceDetailsView::present(QWidget* window, const DashboardStore& store, DashboardStoreAdapter& adapter,
                                        const QString& objectName, QObject* receiver, std::function<void()> closed) {
    auto* sheet = new QDialog(window);
    sheet->setObjectName(objectName);
    sheet->setWindowTitle(localizedQString("数据来源与兼容性"));
    sheet->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    // Created without a parent; adding it to the layout hands it to the sheet, which then deletes
    // it.
    auto* details = new DataSourceDetailsView(store, adapter);
    column->addWidget(details);
    sheet->resize(details->sizeHint());
    connect(details, &DataSourceDetailsView::dismissRequested, sheet, &QDialog::reject);
    // The receiver may be gone by then (a page replaced while the sheet is open).
    if (closed) connect(sheet, &QDialog::finished, receiver, std::move(closed));
    // deleteLater() waits for the event loop, so the dialog still exists while `closed` runs.
    connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    sheet->open();
    return sheet;
}

DataSourceDetailsView::DataSourceDetailsView(const DashboardStore& store, DashboardStoreAdapter& adapter, QWidget* parent)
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
    titles->addWidget(makeLabel(loc("数据来源与兼容性"), 22, QFont::DemiBold, DashboardPalette::primaryText));
    titles->addWidget(makeLabel(loc("查看每项指标的本机来源、更新频率和当前可用状态。"), 12, QFont::Normal,
                                DashboardPalette::secondaryText));
    header->addLayout(titles);
    header->addStretch(1);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("close-data-source-details"));
    close->setAutoRaise(true);
    close->setIcon(symbolIcon("xmark.circle.fill", DashboardPalette::tertiaryText.color(), 20));
    close->setIconSize(QSize(20, 20));
    close->setAccessibleName(loc("关闭"));
    close->setToolTip(loc("关闭"));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &DataSourceDetailsView::dismissRequested);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(makeDivider());

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the scroll area's width, so resizing the sheet resizes the cards and makes
    // them cut their fields anew.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* listWidget = new QWidget;
    setBackgroundColor(*listWidget, DashboardPalette::windowBackground);
    auto* list = new QVBoxLayout(listWidget);
    list->setContentsMargins(22, 22, 22, 22);
    list->setSpacing(12);
    // Takes the spare height, so a few cards keep their natural size instead of being stretched.
    list->addStretch(1);
    // Has to exist before refresh() runs, as that call and row() use rows_ without a check.
    rows_ = std::make_unique<KeyedWidgetColumn<DataSourceRowCard>>(list);
    scroll->setWidget(listWidget);
    column->addWidget(scroll, 1);
    column->addWidget(makeDivider());

    auto* footer = new QWidget;
    footer->setFixedHeight(46);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(22, 0, 22, 0);
    footerRow->setSpacing(7);
    auto* lock = new QLabel;
    lock->setPixmap(symbolIcon("lock.shield", DashboardPalette::tertiaryText.color(), 12).pixmap(12, 12));
    footerRow->addWidget(lock);
    footerRow->addWidget(makeLabel(loc("所有指标都在本机读取和处理，不包含序列号、用户名或文件路径。"), 11,
                                   QFont::Normal, DashboardPalette::tertiaryText));
    footerRow->addStretch(1);
    column->addWidget(footer);

    // Other store changes are skipped. If dataSources() comes to depend on a further property, it
    // has to be listed here or the sheet shows old rows. With `this` as context the connection
    // ends with the view.
    connect(&adapter, &DashboardStoreAdapter::storeChanged, this, [this](StoreChanges changes) {
        if (changes.intersects({StoreProperty::latestSystemSample, StoreProperty::monitoringInterval})) {
            refresh();
        }
    });
    // Fills the list at once rather than waiting for the next change signal.
    refresh();
}

// Defined here because the header merely declares KeyedWidgetColumn, and unique_ptr needs the
// complete type to delete it.
DataSourceDetailsView::~DataSourceDetailsView() = default;

DataSourceRowCard* DataSourceDetailsView::row(const std::string& metricID) const { return rows_->widget(metricID); }

void DataSourceDetailsView::refresh() {
    std::vector<DataSourceSheetRow> rows = dataSourceSheetRows(store_.dataSources());
    // Rows are compared by value, finished text included, so a sample that alters nothing on
    // screen stops here.
    if (rows == current_) return;
    // Stored before sync(), because the update callback reads current_ by index. The ids come from
    // the same vector in the same order, so index 2 means the third id and the third row alike.
    current_ = std::move(rows);
    std::vector<std::string> ids;
    ids.reserve(current_.size());
    for (const auto& row : current_) ids.push_back(row.id);
    rows_->sync(
        ids,
        [](const std::string& id) {
            auto* card = new DataSourceRowCard;
            card->setObjectName(QStringLiteral("data-source-row-") + toQString(id));
            return card;
        },
        [this](DataSourceRowCard* card, std::size_t index) { card->setRow(current_[index]); });
}

}  // namespace quelvara

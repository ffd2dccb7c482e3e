/*
 * Shows sensor readings as a titled table whose column headings are plain labels above a view with
 * hidden headers. Data enters through update, which turns statuses into keyed rows for the model;
 * the delegate then paints each cell from the model's roles. Widths take a separate path: each
 * resize recomputes them and sets the view's columns and the heading labels together, so the two
 * stay aligned. The delegate, the row height and the width code all rely on one column order and
 * on kRowHeight.
 */
#include "pages/monitoring/SensorReadingsTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "shell/common/DashboardDivider.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/KeyedItemModel.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {
namespace {

// The order is shared by the heading keys, the cells pushed in update and the width array in
// applyWidths, so a new column has to be added to all of them. columnCount stays last because it
// serves as the number of columns.
enum Column { sensorColumn, locationColumn, readingColumn, statusColumn, columnCount };

// Draws one cell in its column's type and colour, with the row's divider under it.
class SensorCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Leaves 8 pixels free on the right so that neighbouring columns do not touch, and leaves out
    // the divider's pixel row at the bottom. A cell 100 wide and 35 high gives a text box of 92 by
    // 34.
    static QRect textBox(const QRect& cell) {
        return {cell.left(), cell.top(), cell.width() - 8, SensorReadingsTable::kRowHeight};
    }
    // Shared by paint and helpEvent: both must measure with the same font, or the tooltip would
    // disagree with what is drawn as cut.
    static QFont cellFont(const QModelIndex& index) {
        return systemFont(13, index.column() == locationColumn ? QFont::Normal : QFont::Medium);
    }

    // A cut cell shows its whole text as tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        const QString text = index.data(Qt::DisplayRole).toString();
        const int room = textBox(option.rect).width();
        return answerElisionToolTip(event, view, text,
                                    QFontMetrics(cellFont(index)).elidedText(text, Qt::ElideRight, room) != text);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The painter is shared between cells, so font and pen are put back at the end.
        painter->save();
        const QRect cell = option.rect;
        const QRect textBox = SensorCellDelegate::textBox(cell);
        painter->setFont(cellFont(index));
        SRGBColor color = index.column() == locationColumn ? DashboardPalette::secondaryText : DashboardPalette::primaryText;
        // A colour supplied by the model wins over the column's own; a cell without one keeps the
        // colour chosen above.
        const QVariant foreground = index.data(Qt::ForegroundRole);
        QColor pen = color.color();
        if (foreground.canConvert<QColor>()) pen = foreground.value<QColor>();
        painter->setPen(pen);
        const QString text = index.data(Qt::DisplayRole).toString();
        painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(text, Qt::ElideRight, textBox.width()));
        // With a 35 pixel row, cell.bottom() is top + 34, the first pixel row below the text box.
        painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), DashboardPalette::border.color());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The extra pixel is the divider and matches the section size set on the vertical header.
        return {100, SensorReadingsTable::kRowHeight + 1};
    }
};

}  // namespace

SensorReadingsTable::SensorReadingsTable(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(205);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // Created without a parent; adding it to the layout makes this widget its owner.
    auto* title = new QWidget;
    title->setFixedHeight(32);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(plainLabel(localizedQString("传感器读数"), 18, QFont::DemiBold, DashboardPalette::primaryText));
    titleRow->addStretch(1);
    titleRow->addWidget(plainLabel(localizedQString("实时"), 12, QFont::Medium, DashboardPalette::success));
    stack->addWidget(title);

    auto* header = new QWidget;
    header->setFixedHeight(28);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    // No spacing here, since the view's columns also adjoin; a gap would shift the headings off
    // their columns.
    headerRow->setSpacing(0);
    const std::array<std::string_view, 4> headerKeys{"传感器", "位置", "当前读数", "状态"};
    for (std::size_t i = 0; i < headerKeys.size(); ++i) {
        headers_[i] = plainLabel(localizedQString(headerKeys[i]), 11, QFont::Medium, DashboardPalette::tertiaryText);
        headerRow->addWidget(headers_[i]);
    }
    // Takes up the spare width, so the fixed-width headings stay packed to the left.
    headerRow->addStretch(1);
    stack->addWidget(header);
    stack->addWidget(new DashboardDivider);

    model_ = new KeyedItemModel(columnCount, this);
    QStringList titles;
    for (auto key : headerKeys) titles << localizedQString(key);
    model_->setHeaderTitles(titles);
    view_ = new QTableView;
    view_->setModel(model_);
    // setItemDelegate does not take ownership, so the view is passed as the delegate's parent.
    view_->setItemDelegate(new SensorCellDelegate(view_));
    view_->horizontalHeader()->hide();
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(kRowHeight + 1);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->setShowGrid(false);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setAccessibleName(localizedQString("传感器读数"));
    setBackgroundColor(*view_->viewport(), DashboardPalette::windowBackground);
    stack->addWidget(view_, 1);
}

// Hides QWidget::update(), so a repaint of this widget has to be requested through the base class.
void SensorReadingsTable::update(const std::vector<DashboardSensorStatus>& statuses) {
    std::vector<KeyedRow> rows;
    for (SensorTableRow& row : sensorTableRows(statuses)) {
        KeyedRow keyed{row.id, {}, {}};
        keyed.cells.reserve(columnCount);
        keyed.cells.push_back({toQString(row.sensor), {}, std::nullopt, {}, {}});
        keyed.cells.push_back({toQString(row.location), {}, std::nullopt, {}, {}});
        keyed.cells.push_back({toQString(row.reading), {}, std::nullopt, {}, {}});
        // Only the status cell carries a colour of its own; the other three pass none.
        keyed.cells.push_back({toQString(row.status.text), {}, row.status.color, {}, {}});
        rows.push_back(std::move(keyed));
    }
    model_->setRows(std::move(rows));
}

void SensorReadingsTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidths();
}

void SensorReadingsTable::applyWidths() {
    const SensorColumnWidths widths = sensorColumnWidths(width());
    // Resizes that change only the height stop here.
    if (widths == widths_) return;
    widths_ = widths;
    const std::array<double, 4> values{widths.sensor, widths.location, widths.reading, widths.status};
    for (int i = 0; i < columnCount; ++i) {
        // Each width is rounded by itself, so the sum may differ slightly from the exact total:
        // four columns of 100.5 become 404, not 402. View and heading get the same integer.
        const int w = static_cast<int>(std::lround(values[static_cast<std::size_t>(i)]));
        view_->setColumnWidth(i, w);
        headers_[static_cast<std::size_t>(i)]->setFixedWidth(w);
    }
}

}  // namespace quelvara

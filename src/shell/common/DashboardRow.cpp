/*
 * Measures, places and paints the rows of a DashboardRowList and the titles over its columns. A
 * RowLayout and a row's RowContent go into rowGeometry, and the boxes it returns serve painting,
 * the chevron's hit box, the tooltip for cut text and the header alike, so all of them share one
 * placement rule. The delegate keeps the layout, the fonts and the row pitch, which have to be
 * renewed together. Press, focus, slide and fade state belongs to the list and is asked for on
 * each paint.
 */
#include "shell/common/DashboardRow.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardRowList.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/KeyedItemModel.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {

namespace {

// The cast needs the exact type, so a cell holding anything else gives nullptr and paint leaves
// that row blank. The pointer reaches into the QVariant and lives no longer than it.
const RowContent* contentOf(const QVariant& look) {
    if (look.metaType() != QMetaType::fromType<RowContent>()) return nullptr;
    return static_cast<const RowContent*>(look.constData());
}

// The tallest stack of lines any column holds.
double textHeight(const RowLayout& layout, const RowFonts& fonts) {
    // Measured from the column fonts alone: a weight or an empty detail in one cell changes
    // nothing, so the rows of a layout are equally tall, as the list's uniform item sizes require.
    // A title line of 14 over a detail of 12 with a lineSpacing of 2 gives 28.
    double tallest = 0;
    for (const RowColumn& column : layout.columns) {
        double height = fonts.metrics(column.title).height();
        if (column.detail) height += layout.lineSpacing + fonts.metrics(*column.detail).height();
        tallest = std::max(tallest, height);
    }
    return tallest;
}

RowFont withWeight(RowFont font, const std::optional<QFont::Weight>& weight) {
    if (weight) font.weight = *weight;
    return font;
}

// The natural width of a kFit cell.
double fitWidth(const RowColumn& column, const RowCell& cell, const RowFonts& fonts) {
    double width = 0;
    if (!cell.title.text.isEmpty()) {
        width = fonts.metrics(withWeight(column.title, cell.title.weight)).horizontalAdvance(cell.title.text);
    }
    if (cell.badge) {
        const QSize badge = CapsuleBadge::sizeFor(*cell.badge, fonts.font(withWeight(column.badge, cell.badgeWeight)));
        width = width > 0 ? width + badge.width() : badge.width();
    }
    if (column.detail && !cell.detail.text.isEmpty()) {
        width = std::max(width, fonts.metrics(*column.detail).horizontalAdvance(cell.detail.text));
    }
    // Rounded up to a whole point, so 41.2 becomes 42. An empty cell gives 0, which leaves the
    // column only its spacing.
    return std::ceil(width);
}

}  // namespace

double RowFonts::size(const RowFont& font) const {
    return scale_ == 1 ? font.size : dashboardFontSize(font.size, scale_);
}

// Fonts are cached by scaled size and weight. The references handed out stay valid while entries
// are added, because std::map does not move its nodes, but not once the RowFonts object is
// replaced, as setRowLayout does on a new scale.
const std::pair<QFont, QFontMetricsF>& RowFonts::entry(const RowFont& font) const {
    const double size = this->size(font);
    const auto key = std::make_pair(size, static_cast<int>(font.weight));
    auto found = cache_.find(key);
    if (found == cache_.end()) {
        QFont made = systemFont(size, font.weight);
        found = cache_.emplace(key, std::make_pair(made, QFontMetricsF(made))).first;
    }
    return found->second;
}

// With a minimumHeight of 44, a text stack of 28 and a textPadding of 12 need 40 and the row stays
// at 44; a stack of 36 needs 48 and the row grows to that.
double rowHeight(const RowLayout& layout, const RowFonts& fonts) {
    return std::max(layout.minimumHeight, std::ceil(textHeight(layout, fonts) + layout.textPadding));
}

// A rule over the row's edge lies inside its height; one below needs a point of its own. A
// 44-point row with a rule below and a gap of 4 has a pitch of 49.
double rowPitch(const RowLayout& layout, const RowFonts& fonts) {
    return rowHeight(layout, fonts) + (layout.rule && layout.ruleBelow ? 1 : 0) + layout.gap;
}

// Works in two passes, since a kRest column can be sized only once the other widths are known. In
// a box 300 wide, with 10 of padding on both sides, a columnSpacing of 8 and columns of 60, kRest
// and 40, taken is 20 + 16 + 100 = 136. The kRest column gets 164, the cells start at 10, 78 and
// 250, and the last ends at 290, where the trailing padding begins.
RowGeometry rowGeometry(const RowLayout& layout, const QRectF& box, const std::vector<double>& fitWidths, int depth) {
    RowGeometry geometry;
    const std::size_t count = layout.columns.size();
    double taken = layout.leadingPadding + layout.trailingPadding +
                   layout.columnSpacing * static_cast<double>(count > 0 ? count - 1 : 0);
    std::optional<std::size_t> rest;
    for (std::size_t i = 0; i < count; ++i) {
        const RowColumn& column = layout.columns[i];
        if (column.width == RowColumn::kFit) {
            taken += i < fitWidths.size() ? fitWidths[i] : 0;
        } else if (column.width == RowColumn::kRest) {
            // Only the first kRest column gets the remainder; a further one is placed with no
            // width.
            if (!rest) rest = i;
        } else {
            taken += column.width;
        }
    }
    double x = box.left() + layout.leadingPadding;
    geometry.cells.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const RowColumn& column = layout.columns[i];
        double width = 0;
        if (column.width == RowColumn::kFit) {
            width = i < fitWidths.size() ? fitWidths[i] : 0;
        } else if (column.width == RowColumn::kRest) {
            // In a narrow box minimumWidth holds and the later cells are pushed to the right, past
            // the box if need be.
            width = rest == i ? std::max(column.minimumWidth, box.width() - taken) : 0;
        } else {
            width = column.width;
        }
        geometry.cells.emplace_back(x, box.top(), width, box.height());
        x += width + layout.columnSpacing;
    }
    // The slot is cut out of the first cell after the widths are settled, so depth does not move
    // the other columns. With that cell at 10, depth 2, an indent of 12, a slot of 14 and a
    // spacing of 4, the chevron sits at 34 and the text starts at 52.
    if (layout.disclosureWidth > 0 && !geometry.cells.empty()) {
        QRectF& first = geometry.cells.front();
        const double left = first.left() + depth * layout.indent;
        geometry.disclosure = QRectF(left, first.center().y() - layout.disclosureHeight / 2, layout.disclosureWidth,
                                     layout.disclosureHeight);
        // Held at the cell's right edge, so a deep row in a narrow column ends with an empty cell
        // instead of a negative width.
        first.setLeft(std::min(first.right(), left + layout.disclosureWidth + layout.disclosureSpacing));
    }
    return geometry;
}

DashboardRowDelegate::DashboardRowDelegate(DashboardRowList* list) : QStyledItemDelegate(list), list_(list) {
    setRowLayout(layout_);
}

void DashboardRowDelegate::setRowLayout(const RowLayout& layout) {
    // The scale is compared before layout_ is overwritten, and the fonts are replaced before
    // rowPitch measures with them; otherwise the pitch would come from stale fonts.
    if (layout.typographyScale != layout_.typographyScale) fonts_ = RowFonts(layout.typographyScale);
    layout_ = layout;
    pitch_ = rowPitch(layout_, fonts_);
    emit sizeHintChanged(QModelIndex());
}

QSize DashboardRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {std::max(0, option.rect.width()), static_cast<int>(std::ceil(pitch_))};
}

RowGeometry DashboardRowDelegate::geometry(const QRectF& box, const RowContent& content) const {
    std::vector<double> fits(layout_.columns.size(), 0.0);
    for (std::size_t i = 0; i < layout_.columns.size() && i < content.cells.size(); ++i) {
        if (layout_.columns[i].width == RowColumn::kFit) fits[i] = fitWidth(layout_.columns[i], content.cells[i], fonts_);
    }
    return rowGeometry(layout_, box, fits, content.depth);
}

QRectF DashboardRowDelegate::disclosureRect(const QRect& rowRect, const RowContent& content) const {
    if (content.disclosure == RowDisclosure::none) return {};
    // The box takes rowHeight rather than the height of rowRect, because an item's rectangle can
    // also hold the gap and a rule below, and the chevron would then sit too low.
    const QRectF box(rowRect.left(), rowRect.top(), rowRect.width(), rowHeight(layout_, fonts_));
    return geometry(box, content).disclosure;
}

void DashboardRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const KeyedCell* cell = list_->keyedModel()->cellAt(index);
    const RowContent* content = cell ? contentOf(cell->look) : nullptr;
    if (!content) return;
    const std::string id = list_->idAt(index);
    const double height = rowHeight(layout_, fonts_);
    // Only the drawn box is shifted during a slide; the item's own rectangle is already at the new
    // place, and the offset runs down to 0.
    const QRectF box(option.rect.left(), option.rect.top() + list_->slideOffset(id), option.rect.width(), height);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (list_->isPressed(index)) painter->setOpacity(layout_.pressedOpacity);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), layout_.cornerRadius, layout_.cornerRadius);
    const auto fillWith = [&](const std::optional<RowTint>& tint, double share) {
        if (tint && share > 0) painter->fillPath(shape, tint->color.color(tint->opacity * share));
    };
    // During a fade the old fill goes out as the new one comes in: at a share of 0.25 the old tint
    // is drawn at 75% of its opacity and the new one at 25%. Either may be absent, for a row that
    // gains or loses its fill.
    if (const auto fade = list_->fillFade(id)) {
        fillWith(fade->first, 1 - fade->second);
        fillWith(content->fill, fade->second);
    } else {
        fillWith(content->fill, 1);
    }
    if (layout_.rule) {
        const double y = layout_.ruleBelow ? box.bottom() : box.bottom() - 1;
        painter->fillRect(QRectF(box.left(), y, box.width(), 1), layout_.rule->color.color(layout_.rule->opacity));
    }
    if (content->outline) {
        painter->setPen(QPen(content->outline->color.color(content->outline->opacity), 1));
        painter->drawPath(shape);
    } else if (list_->showsFocusRing(index)) {
        painter->setPen(QPen(DashboardPalette::accent.color(0.6), 1.5));
        painter->drawPath(shape);
    }

    const RowGeometry parts = geometry(box, *content);
    if (content->disclosure == RowDisclosure::collapsed || content->disclosure == RowDisclosure::expanded) {
        drawSymbol(*painter, parts.disclosure,
                   content->disclosure == RowDisclosure::expanded ? "chevron.down" : "chevron.right",
                   DashboardPalette::tertiaryText.color(), fonts_.size(layout_.disclosure) * 1.3);
    }
    for (std::size_t i = 0; i < parts.cells.size() && i < content->cells.size(); ++i) {
        paintCell(*painter, parts.cells[i], layout_.columns[i], content->cells[i]);
    }
    painter->restore();
}

// Painting and the tooltip both ask here, so they elide a title at the same width. A 120-point
// cell with a 30-point badge and a badgeSpacing of 6 leaves 84.
double DashboardRowDelegate::titleRoom(const QRectF& box, const RowColumn& column, const RowCell& cell) const {
    if (!cell.badge) return std::max(0.0, box.width());
    const QSize badgeSize = CapsuleBadge::sizeFor(*cell.badge, fonts_.font(withWeight(column.badge, cell.badgeWeight)));
    const double badgeRoom = badgeSize.width() + (cell.title.text.isEmpty() ? 0 : layout_.badgeSpacing);
    return std::max(0.0, box.width() - badgeRoom);
}

// Repeats the eliding that paintCell does, with the same fonts and widths, and calls a line cut
// when the result differs from the text. A point in a padding or between two columns hits no cell
// and gives an empty string.
QString DashboardRowDelegate::cutCellText(const QRect& rowRect, const RowContent& content, const QPointF& point) const {
    const QRectF box(rowRect.left(), rowRect.top(), rowRect.width(), rowHeight(layout_, fonts_));
    const RowGeometry parts = geometry(box, content);
    for (std::size_t i = 0; i < parts.cells.size() && i < content.cells.size() && i < layout_.columns.size(); ++i) {
        if (!parts.cells[i].contains(point)) continue;
        const RowColumn& column = layout_.columns[i];
        const RowCell& cell = content.cells[i];
        const QFontMetricsF& titleMetrics = fonts_.metrics(withWeight(column.title, cell.title.weight));
        const double room = titleRoom(parts.cells[i], column, cell);
        bool cut = !cell.title.text.isEmpty() &&
                   titleMetrics.elidedText(cell.title.text, Qt::ElideRight, room) != cell.title.text;
        if (column.detail && !cell.detail.text.isEmpty()) {
            const QFontMetricsF& metrics = fonts_.metrics(withWeight(*column.detail, cell.detail.weight));
            cut = cut || metrics.elidedText(cell.detail.text, Qt::ElideRight, parts.cells[i].width()) != cell.detail.text;
        }
        if (!cut) return {};
        if (!column.detail || cell.detail.text.isEmpty()) return cell.title.text;
        return cell.title.text + QLatin1Char('\n') + cell.detail.text;
    }
    return {};
}

bool DashboardRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const KeyedCell* cell = list_->keyedModel()->cellAt(index);
    const RowContent* content = cell ? contentOf(cell->look) : nullptr;
    const QString whole = content ? cutCellText(option.rect, *content, event->pos()) : QString();
    return answerElisionToolTip(event, view->viewport(), whole, !whole.isEmpty());
}

void DashboardRowDelegate::paintCell(QPainter& painter, const QRectF& box, const RowColumn& column,
                                     const RowCell& cell) const {
    const RowFont titleFont = withWeight(column.title, cell.title.weight);
    const QFontMetricsF& titleMetrics = fonts_.metrics(titleFont);
    // Counted whenever the column has a detail font, even if this cell's detail is empty, so
    // titles stand at one height from row to row. In a 44-point box, a title of 14 and a detail of
    // 2 + 12 put the top at 8.
    const double detailHeight = column.detail ? layout_.lineSpacing + fonts_.metrics(*column.detail).height() : 0;
    const double top = box.top() + (box.height() - titleMetrics.height() - detailHeight) / 2;
    const QRectF titleLine(box.left(), top, box.width(), titleMetrics.height());
    const bool trailing = (column.alignment & Qt::AlignRight) != 0;

    QFont badgeFont;
    QSize badgeSize;
    if (cell.badge) {
        badgeFont = fonts_.font(withWeight(column.badge, cell.badgeWeight));
        badgeSize = CapsuleBadge::sizeFor(*cell.badge, badgeFont);
    }
    double titleWidth = 0;
    if (!cell.title.text.isEmpty()) {
        const double room = titleRoom(box, column, cell);
        const QString shown = titleMetrics.elidedText(cell.title.text, Qt::ElideRight, room);
        // Taken from the text as shown, and capped at the room because an ellipsis can be wider
        // than a very narrow cell.
        titleWidth = std::min(room, titleMetrics.horizontalAdvance(shown));
        painter.setFont(fonts_.font(titleFont));
        painter.setPen(cell.title.color.color());
        const QRectF textBox = trailing ? QRectF(box.right() - room, top, room, titleLine.height())
                                        : QRectF(box.left(), top, room, titleLine.height());
        painter.drawText(textBox, (trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                         shown);
    }
    if (cell.badge) {
        const double x = cell.title.text.isEmpty()
                             ? (trailing ? box.right() - badgeSize.width() : box.left())
                             : box.left() + titleWidth + layout_.badgeSpacing;
        const QRectF badge(x, titleLine.center().y() - badgeSize.height() / 2.0, badgeSize.width(), badgeSize.height());
        CapsuleBadge::paint(painter, badge, *cell.badge, badgeFont);
    }
    // The badge shares only the title's line, so the detail may use the full width of the cell.
    if (column.detail && !cell.detail.text.isEmpty()) {
        const RowFont detailFont = withWeight(*column.detail, cell.detail.weight);
        const QFontMetricsF& metrics = fonts_.metrics(detailFont);
        painter.setFont(fonts_.font(detailFont));
        painter.setPen(cell.detail.color.color());
        painter.drawText(QRectF(box.left(), titleLine.bottom() + layout_.lineSpacing, box.width(), metrics.height()),
                         (trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(cell.detail.text, Qt::ElideRight, box.width()));
    }
}

DashboardRowHeader::DashboardRowHeader(const QStringList& titles, const Style& style, QWidget* parent)
    : QWidget(parent), titles_(titles), style_(style) {
    setFixedHeight(static_cast<int>(std::ceil(style.height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DashboardRowHeader::setRowLayout(const RowLayout& layout) {
    if (layout == layout_) return;
    layout_ = layout;
    update();
}

void DashboardRowHeader::setTrailingInset(int inset) {
    if (inset == trailingInset_) return;
    trailingInset_ = inset;
    update();
}

QSize DashboardRowHeader::sizeHint() const { return {0, static_cast<int>(std::ceil(style_.height))}; }

void DashboardRowHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (style_.fill) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), style_.cornerRadius, style_.cornerRadius);
        painter.fillPath(shape, style_.fill->color());
    }
    const RowFonts fonts(layout_.typographyScale);
    const QFont& font = fonts.font(style_.font);
    const QFontMetricsF& metrics = fonts.metrics(style_.font);
    std::vector<double> fits;
    for (int i = 0; i < titles_.size(); ++i) fits.push_back(std::ceil(metrics.horizontalAdvance(titles_[i])));
    // The rows lose trailingInset_ to their scroll bar, so the titles are laid out in the same
    // narrower box: a header 300 wide with an inset of 12 places them in 288. The fill and the
    // rule below still span the full width.
    const QRectF box(0, 0, std::max(0, width() - trailingInset_), height());
    RowLayout titled = layout_;
    titled.disclosureWidth = 0;  // the first title stands over the chevrons
    const RowGeometry geometry = rowGeometry(titled, box, fits, 0);
    painter.setFont(font);
    painter.setPen(style_.color.color());
    // Columns past the last title stay untitled, and titles past the last column are not drawn.
    for (std::size_t i = 0; i < geometry.cells.size() && i < static_cast<std::size_t>(titles_.size()); ++i) {
        const bool trailing = (layout_.columns[i].alignment & Qt::AlignRight) != 0;
        // A title wider than its column runs into the one before rather than being cut.
        painter.drawText(geometry.cells[i],
                         (trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextDontClip,
                         titles_[static_cast<int>(i)]);
    }
    if (style_.ruleBelow) painter.fillRect(QRectF(0, height() - 1, width(), 1), DashboardPalette::border.color());
}

}  // namespace quelvara

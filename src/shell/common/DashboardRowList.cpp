/*
 * Shows keyed rows in a QListView, reports clicks and keys by row id, and animates rows that
 * change place or fill. setRows compares the new rows with the ids it holds, hands them to the
 * model and records the slides and fades that result; a timer then repaints the viewport while the
 * delegate asks back for each row's offset and fade. Progress is read from one running clock, not
 * counted in ticks, so a late frame does not stretch an animation. Where rows are drawn and how
 * far they are scrolled has to be read before the model takes the new rows.
 */
#include "shell/common/DashboardRowList.h"

#include <QEasingCurve>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "shell/common/DashboardPalette.h"
#include "shell/common/KeyedItemModel.h"

namespace quelvara {

namespace {

constexpr int kFrameMilliseconds = 16;

bool hasChevron(const RowContent& content) {
    return content.disclosure == RowDisclosure::collapsed || content.disclosure == RowDisclosure::expanded;
}

}  // namespace

DashboardRowList::DashboardRowList(QWidget* parent) : QListView(parent) {
    model_ = new KeyedItemModel(1, this);
    delegate_ = new DashboardRowDelegate(this);
    setModel(model_);
    setItemDelegate(delegate_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Scrolling by pixels lets setRows treat the scroll bar's value as a distance and work it out
    // again from a row's top.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::PointingHandCursor);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, DashboardPalette::windowBackground.color());
    colours.setColor(QPalette::Window, DashboardPalette::windowBackground.color());
    setPalette(colours);
    frames_.setInterval(kFrameMilliseconds);
    connect(&frames_, &QTimer::timeout, this, &DashboardRowList::tick);
    clock_.start();
}

DashboardRowList::~DashboardRowList() = default;

void DashboardRowList::setRowLayout(const RowLayout& layout) {
    if (layout == delegate_->rowLayout()) return;
    // The delegate comes first, because the relayout and the fitted height both read its new
    // pitch.
    delegate_->setRowLayout(layout);
    scheduleDelayedItemsLayout();
    updateFitHeight();
    viewport()->update();
}

const RowLayout& DashboardRowList::rowLayout() const { return delegate_->rowLayout(); }

double DashboardRowList::pitch() const { return delegate_->pitch(); }

void DashboardRowList::setFitsRows(bool fits) {
    fitsRows_ = fits;
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    updateFitHeight();
}

void DashboardRowList::updateFitHeight() {
    if (!fitsRows_) return;
    // Needs ids_ to be current, hence the call near the end of setRows. Five rows at a pitch of 49
    // give 245; no rows give 0.
    setFixedHeight(static_cast<int>(std::ceil(static_cast<double>(ids_.size()) * pitch())));
}

QSize DashboardRowList::sizeHint() const {
    if (!fitsRows_) return QListView::sizeHint();
    return {QListView::sizeHint().width(), static_cast<int>(std::ceil(static_cast<double>(ids_.size()) * pitch()))};
}

QSize DashboardRowList::minimumSizeHint() const {
    if (!fitsRows_) return QListView::minimumSizeHint();
    return {0, sizeHint().height()};
}

void DashboardRowList::setRows(std::vector<DashboardRow> rows) {
    const RowLayout& layout = delegate_->rowLayout();
    const double step = pitch();
    const qint64 now = clock_.elapsed();
    std::vector<std::string> next;
    next.reserve(rows.size());
    {
        // A repeated id counts once, at its first place. The ids are copied here because the rows
        // are moved from further down.
        std::unordered_set<std::string> seen;
        for (const DashboardRow& row : rows) {
            if (seen.insert(row.id).second) next.push_back(row.id);
        }
    }
    const bool reordered = next != ids_;

    // Where the rows are drawn now, so that one changing place can slide from there.
    std::unordered_map<std::string, double> drawnAt;
    if (reordered && layout.slideMilliseconds > 0 && isVisible()) {
        drawnAt.reserve(ids_.size());
        // Includes the offset of a slide still running, so a row moved again midway goes on from
        // where it is seen and does not jump.
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            drawnAt.emplace(ids_[i], static_cast<double>(i) * step + slideOffset(ids_[i]));
        }
    }
    // The first visible row and how far it is scrolled past.
    QScrollBar* bar = verticalScrollBar();
    std::optional<std::pair<std::string, int>> anchor;
    if (keepsTopRow_ && reordered && bar->value() > 0 && !ids_.empty() && step > 0) {
        const std::size_t first = std::min(ids_.size() - 1, static_cast<std::size_t>(bar->value() / step));
        // Kept as the row's top less the scroll value, so rows inserted above do not push away
        // what is in view. At a pitch of 49 and a value of 120, row 2 starts at 98 and the anchor
        // is -22; if it becomes row 4, the value is set to 196 + 22 = 218.
        anchor = {ids_[first], static_cast<int>(std::lround(static_cast<double>(first) * step)) - bar->value()};
    }
    if (layout.fillFadeMilliseconds > 0) {
        for (const DashboardRow& row : rows) {
            if (row.keeps) continue;
            // A row that is new to the list has no earlier fill to fade from. The old fill is
            // copied into the Fade, since `shown` points into the model that is about to change.
            const RowContent* shown = content(row.id);
            if (shown == nullptr || shown->fill == row.content.fill) continue;
            fades_[row.id] = Fade{shown->fill, now};
        }
    }

    std::vector<KeyedRow> keyed;
    keyed.reserve(rows.size());
    for (DashboardRow& row : rows) {
        // `keeps` counts only for an id the model already has; otherwise the row is built from
        // what it carries. A kept row skips the code below, so its chevron's name and label stay
        // as well.
        if (row.keeps && indexOf(row.id).isValid()) {
            KeyedRow kept{std::move(row.id), {}, {}, {}, true};
            keyed.push_back(std::move(kept));
            continue;
        }
        if (!row.disclosureName.isEmpty() || !row.disclosureLabel.isEmpty()) {
            disclosures_[row.id] = std::make_pair(std::move(row.disclosureName), std::move(row.disclosureLabel));
        } else if (!disclosures_.empty()) {
            disclosures_.erase(row.id);
        }
        KeyedCell cell;
        cell.text = row.accessibleName;
        cell.accessibleText = row.accessibleName;
        cell.accessibleDescription = std::move(row.accessibleValue);
        cell.hint = std::move(row.hint);
        cell.look = QVariant::fromValue(std::move(row.content));
        KeyedRow made{std::move(row.id), {}, {}, std::move(row.name)};
        made.cells.push_back(std::move(cell));
        keyed.push_back(std::move(made));
    }
    model_->setRows(std::move(keyed));
    ids_ = std::move(next);
    if (reordered) {
        std::erase_if(disclosures_, [this](const auto& entry) { return !indexOf(entry.first).isValid(); });
    }
    std::erase_if(fades_, [this](const auto& entry) { return !indexOf(entry.first).isValid(); });

    if (!drawnAt.empty()) {
        std::unordered_map<std::string, Slide> slides;
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            const auto found = drawnAt.find(ids_[i]);
            if (found == drawnAt.end()) continue;
            // The offset is the old place less the new one: at a pitch of 49, a row going from
            // place 3 to place 1 starts 147 - 49 = 98 below its new place. Rows that were not
            // there before simply appear, and a shift under half a point starts no slide.
            const double from = found->second - static_cast<double>(i) * step;
            if (std::abs(from) >= 0.5) slides.emplace(ids_[i], Slide{from, now});
        }
        slides_ = std::move(slides);
    } else if (reordered) {
        // With no positions to start from, as when the list is hidden or slideMilliseconds is 0,
        // running slides end, because their offsets belong to the earlier places.
        slides_.clear();
    }
    if (anchor) {
        const auto kept = std::find(ids_.begin(), ids_.end(), anchor->first);
        if (kept != ids_.end()) {
            executeDelayedItemsLayout();  // the scroll range of the new rows
            bar->setValue(static_cast<int>(std::lround(static_cast<double>(kept - ids_.begin()) * step)) -
                          anchor->second);
        }
    }
    updateFitHeight();
    if (!slides_.empty() || !fades_.empty()) startClock();
}

QModelIndex DashboardRowList::indexOf(const std::string& id) const { return model_->indexForId(id); }

// Goes by the rows' laid-out places, without slide offsets, and stops at the first row outside the
// viewport.
std::vector<std::string> DashboardRowList::visibleIDs() const {
    std::vector<std::string> visible;
    const QRect view = viewport()->rect();
    QModelIndex index = indexAt(QPoint(0, 0));
    if (!index.isValid() && !ids_.empty() && visualRect(model_->index(0, 0)).intersects(view)) index = model_->index(0, 0);
    for (; index.isValid(); index = model_->index(index.row() + 1, 0)) {
        if (!visualRect(index).intersects(view)) break;
        visible.push_back(idAt(index));
    }
    return visible;
}

// Row names are tried first; a chevron's name then leads to the row that owns it.
QModelIndex DashboardRowList::indexNamed(const QString& name) const {
    const QModelIndex row = model_->indexForName(name);
    if (row.isValid()) return row;
    for (const auto& [id, chevron] : disclosures_) {
        if (chevron.first == name) return indexOf(id);
    }
    return {};
}

std::string DashboardRowList::idAt(const QModelIndex& index) const { return model_->idAt(index); }

QString DashboardRowList::disclosureName(const std::string& id) const {
    const auto found = disclosures_.find(id);
    return found == disclosures_.end() ? QString() : found->second.first;
}

QString DashboardRowList::disclosureLabel(const std::string& id) const {
    const auto found = disclosures_.find(id);
    return found == disclosures_.end() ? QString() : found->second.second;
}

// Points into the model's own cell, so use it before the next setRows and do not keep it.
const RowContent* DashboardRowList::content(const std::string& id) const {
    const KeyedCell* cell = model_->cellAt(indexOf(id));
    if (cell == nullptr || cell->look.metaType() != QMetaType::fromType<RowContent>()) return nullptr;
    return static_cast<const RowContent*>(cell->look.constData());
}

// The row as it is drawn now: moved by a running slide, and without the gap or rule below that
// visualRect takes in.
QRect DashboardRowList::rowRect(const std::string& id) const {
    const QModelIndex index = indexOf(id);
    if (!index.isValid()) return {};
    QRect rect = visualRect(index);
    rect.translate(0, static_cast<int>(std::lround(slideOffset(id))));
    rect.setHeight(static_cast<int>(std::ceil(rowHeight(rowLayout(), delegate_->fonts()))));
    return rect;
}

QRect DashboardRowList::disclosureRect(const std::string& id) const {
    const RowContent* shown = content(id);
    if (shown == nullptr || !hasChevron(*shown)) return {};
    return delegate_->disclosureRect(rowRect(id), *shown).toAlignedRect();
}

// A duration of 0 counts as finished, which also avoids a division by zero. 50 ms into 200 gives
// 0.25.
double DashboardRowList::progress(qint64 startedAt, int duration) const {
    if (duration <= 0) return 1;
    return std::clamp(static_cast<double>(clock_.elapsed() - startedAt) / duration, 0.0, 1.0);
}

// Shrinks to 0 as the slide ends: at half time InOutQuad gives 0.5, so a start of 98 is down to
// 49.
double DashboardRowList::slideOffset(const std::string& id) const {
    if (slides_.empty()) return 0;
    const auto found = slides_.find(id);
    if (found == slides_.end()) return 0;
    const double done = progress(found->second.startedAt, rowLayout().slideMilliseconds);
    return found->second.from * (1 - QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(done));
}

// No value means that no fade is running; a value whose first part is empty means the row fades in
// from no fill. OutCubic is fast at first: at half time the new fill already has a share of 0.875.
std::optional<std::pair<std::optional<RowTint>, double>> DashboardRowList::fillFade(const std::string& id) const {
    if (fades_.empty()) return std::nullopt;
    const auto found = fades_.find(id);
    if (found == fades_.end()) return std::nullopt;
    const double done = progress(found->second.startedAt, rowLayout().fillFadeMilliseconds);
    return std::make_pair(found->second.from, QEasingCurve(QEasingCurve::OutCubic).valueForProgress(done));
}

bool DashboardRowList::isPressed(const QModelIndex& index) const {
    return pressedInside_ && pressed_.isValid() && pressed_ == index;
}

bool DashboardRowList::showsFocusRing(const QModelIndex& index) const {
    return keyboardFocus_ && hasFocus() && index == currentIndex();
}

void DashboardRowList::startClock() {
    // An active timer is left alone, as a restart on each setRows would put off the next tick.
    if (!frames_.isActive()) frames_.start();
    viewport()->update();
}

void DashboardRowList::tick() {
    const RowLayout& layout = rowLayout();
    std::erase_if(slides_, [&](const auto& entry) {
        return progress(entry.second.startedAt, layout.slideMilliseconds) >= 1;
    });
    std::erase_if(fades_, [&](const auto& entry) {
        return progress(entry.second.startedAt, layout.fillFadeMilliseconds) >= 1;
    });
    // The timer stops once nothing is left to move, and the update after it paints the rows at
    // rest.
    if (slides_.empty() && fades_.empty()) frames_.stop();
    viewport()->update();
}

void DashboardRowList::finishAnimations() {
    slides_.clear();
    fades_.clear();
    frames_.stop();
    viewport()->update();
}

void DashboardRowList::mousePressEvent(QMouseEvent* event) {
    keyboardFocus_ = false;
    QListView::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    pressed_ = event->button() == Qt::LeftButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
    pressedInside_ = pressed_.isValid();
    pressedOnDisclosure_ = pressed_.isValid() && disclosureRect(idAt(index)).contains(at);
    if (pressed_.isValid()) viewport()->update(visualRect(index));
}

void DashboardRowList::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second click in a row counts as a click of its own, as on a button.
    mousePressEvent(event);
}

void DashboardRowList::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
    if (!pressed_.isValid()) return;
    // Dragging out lifts the pressed look and coming back restores it; the press itself is kept
    // until the release.
    const bool inside = indexAt(event->position().toPoint()) == pressed_;
    if (inside != pressedInside_) {
        pressedInside_ = inside;
        viewport()->update(visualRect(pressed_));
    }
}

void DashboardRowList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    // The press is copied and cleared before a signal goes out, so a slot that calls setRows finds
    // no press left over.
    const QPersistentModelIndex pressed = pressed_;
    const bool onDisclosure = pressedOnDisclosure_;
    pressed_ = QPersistentModelIndex();
    pressedInside_ = false;
    pressedOnDisclosure_ = false;
    if (!pressed.isValid()) return;
    viewport()->update(visualRect(pressed));
    if (event->button() != Qt::LeftButton || indexAt(at) != pressed) return;
    const std::string id = idAt(pressed);
    // Where the press began decides: one begun on the chevron toggles only when released on it and
    // otherwise does nothing, while one begun on the rest of the row activates it even if released
    // on the chevron.
    if (!onDisclosure) {
        emit rowActivated(id);
    } else if (disclosureRect(id).contains(at)) {
        emit disclosureToggled(id);
    }
}

void DashboardRowList::keyPressEvent(QKeyEvent* event) {
    keyboardFocus_ = true;
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        const std::string id = idAt(current);
        switch (event->key()) {
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Select:
                emit rowActivated(id);
                return;
            case Qt::Key_Right:
            case Qt::Key_Left: {
                const RowContent* shown = content(id);
                // A row without a chevron leaves Left and Right to QListView.
                if (shown == nullptr || !hasChevron(*shown)) break;
                const bool expanded = shown->disclosure == RowDisclosure::expanded;
                // Left closes an expanded row and Right opens a collapsed one; the other two
                // pairings emit nothing, but the key is still consumed.
                if (expanded == (event->key() == Qt::Key_Left)) emit disclosureToggled(id);
                return;
            }
            default:
                break;
        }
    }
    QListView::keyPressEvent(event);
    viewport()->update();
}

void DashboardRowList::focusInEvent(QFocusEvent* event) {
    // Other reasons, such as a click, clear the flag, so the list then takes focus without a ring.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                     event->reason() == Qt::ShortcutFocusReason;
    QListView::focusInEvent(event);
    viewport()->update();
}

void DashboardRowList::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    // keyboardFocus_ is left as it is; showsFocusRing also asks hasFocus(), so this repaint
    // removes the ring.
    viewport()->update();
}

}  // namespace quelvara

/*
 * Draws the two cards beneath the end button: the outcome of a termination request, and the
 * before-and-after check that follows it. Both build their labels once and later receive finished
 * view states through apply, so wording and phase decisions are made elsewhere. The result card
 * also remembers the phase it last drew, to avoid rebuilding its icon and colours on each refresh,
 * and a layout change clears that memory. The recovery card hides its target line and comparison
 * rows when the view has none.
 */
#include "pages/live-diagnosis/TerminationRecoveryCards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {

namespace {

// The label starts empty and may grow to several lines, for the sentences whose length varies by
// state and language.
QLabel* wrappingLabel(const SRGBColor& color, QWidget* parent) {
    QLabel* label = plainLabel(QString(), parent);
    label->setWordWrap(true);
    setTextColor(*label, color);
    return label;
}

}  // namespace

TerminationResultCard::TerminationResultCard(const DashboardLayoutMetrics& layout, QWidget* parent)
    : DashboardCard(DashboardCardStyle::inset, 10, parent), layout_(layout) {
    // The layout is kept as a member because apply needs its typography scale later, when it sizes
    // the icon.
    setObjectName(QStringLiteral("terminationResult"));
    setBorderVisible(false);
    body()->setContentsMargins(12, 8, 12, 8);
    auto* row = new QHBoxLayout;
    row->setSpacing(9);
    body()->addLayout(row);

    icon_ = new QLabel(this);
    icon_->setFixedSize(20, 20);
    icon_->setAccessibleName(QString());
    row->addWidget(icon_, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    title_ = plainLabel(QString(), this);
    title_->setObjectName(QStringLiteral("terminationResult-title"));
    setTextColor(*title_, DashboardPalette::primaryText);
    target_ = new OneLineLabel(this);
    target_->setObjectName(QStringLiteral("terminationResult-target"));
    target_->setMinimumScaleFactor(0.8);  // a long name shrinks a little before it is cut
    setTextColor(*target_, DashboardPalette::secondaryText);
    titleLine->addWidget(title_, 0, Qt::AlignBaseline);
    titleLine->addWidget(target_, 1, Qt::AlignBaseline);
    texts->addLayout(titleLine);
    detail_ = wrappingLabel(DashboardPalette::secondaryText, this);
    detail_->setObjectName(QStringLiteral("terminationResult-scope"));
    texts->addWidget(detail_);
    row->addLayout(texts, 1);

    fonts_.add(title_, 12, QFont::DemiBold);
    fonts_.add(target_, 10, QFont::Medium);
    fonts_.add(detail_, 10);
    // Runs after the fonts are registered, since it applies sizes to what has been added so far.
    setLayoutMetrics(layout);
}

void TerminationResultCard::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    layout_ = layout;
    fonts_.apply(layout);
    // The pixmap is not redrawn here; clearing the phase makes the next apply rebuild it, even for
    // an unchanged phase.
    shownPhase_.reset();  // the icon follows the scale
}

void TerminationResultCard::apply(const TerminationResultViewState& view) {
    // An empty optional differs from every phase, so the first apply always draws. The phase is a
    // sufficient key because terminationPhaseStyle derives the whole style from it.
    if (shownPhase_ != view.phase) {
        shownPhase_ = view.phase;
        setFillOverride(view.style.fill.color());
        outline_ = view.style.color.color(0.24);
        // The outline is painted by this class itself, so a new colour needs an explicit repaint
        // request.
        update();
        const double size = dashboardFontSize(16, layout_.typographyScale);
        // The pixmap is two larger than the symbol and the fraction is cut off: size 16 gives 18,
        // and 17.6 gives 19. The label stays fixed at 20 by 20.
        icon_->setPixmap(
            symbolIcon(view.style.symbolName, view.style.color.color(), size).pixmap(static_cast<int>(size + 2)));
    }
    const QString title = toQString(view.title);
    const QString target = displaySafe(toQString(view.target));
    const QString detail = displaySafe(toQString(view.detail));
    setTextIfChanged(*title_, title);
    setTextIfChanged(*target_, target);
    setTextIfChanged(*detail_, detail);
    setAccessibilityIfChanged(*title_, title);
    setAccessibilityIfChanged(*target_, target);
    setAccessibilityIfChanged(*detail_, detail);
}

void TerminationResultCard::paintEvent(QPaintEvent* event) {
    // The base class paints first, so its fill does not cover the outline drawn afterwards.
    DashboardCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(outline_, 1));
    painter.setBrush(Qt::NoBrush);
    // A pen of width 1 is centred on its path, so insetting by half keeps the stroke inside the
    // widget. A width of 200 puts the path between 0.5 and 199.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius(), cornerRadius());
}

RecoveryVerificationCard::RecoveryVerificationCard(const DashboardLayoutMetrics& layout, QWidget* parent)
    : DashboardCard(DashboardCardStyle::inset, 10, parent) {
    setObjectName(QStringLiteral("recoveryVerification"));
    setBorderVisible(false);
    // Keeps a minimum card height even when the target line and rows are hidden.
    setMinimumHeight(kMinimumHeight);
    body()->setContentsMargins(12, 6, 12, 6);
    body()->setSpacing(4);

    QLabel* heading = plainLabel(localizedQString("后续影响观察"), this);
    setTextColor(*heading, DashboardPalette::primaryText);
    fonts_.add(heading, 13, QFont::DemiBold);
    body()->addWidget(heading);

    target_ = plainLabel(QString(), this);
    target_->setObjectName(QStringLiteral("recoveryTarget"));
    setTextColor(*target_, DashboardPalette::secondaryText);
    fonts_.add(target_, 10, QFont::Medium);
    body()->addWidget(target_);

    status_ = wrappingLabel(DashboardPalette::secondaryText, this);
    fonts_.add(status_, 10);
    body()->addWidget(status_);

    // The rows share a container so that one visibility change hides or shows them together.
    rows_ = new QWidget(this);
    auto* rows = new QVBoxLayout(rows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    for (int i = 0; i < 2; ++i) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        rowTitles_[i] = plainLabel(QString(), rows_);
        setTextColor(*rowTitles_[i], DashboardPalette::tertiaryText);
        rowValues_[i] = plainLabel(QString(), rows_);
        setTextColor(*rowValues_[i], DashboardPalette::primaryText);
        fonts_.add(rowTitles_[i], 9, QFont::Medium);
        fonts_.add(rowValues_[i], 10, QFont::Medium);
        line->addWidget(rowTitles_[i]);
        line->addWidget(rowValues_[i], 1);
        rows->addLayout(line);
    }
    body()->addWidget(rows_);
    body()->addStretch(1);
    setLayoutMetrics(layout);
}

void RecoveryVerificationCard::setLayoutMetrics(const DashboardLayoutMetrics& layout) { fonts_.apply(layout); }

void RecoveryVerificationCard::apply(const RecoveryCardViewState& view) {
    setVisibleIfChanged(*target_, view.target.has_value());
    // Read only when present; a hidden target label keeps its former text.
    if (view.target) setTextIfChanged(*target_, displaySafe(toQString(*view.target)));
    setTextIfChanged(*status_, toQString(view.status));
    setVisibleIfChanged(*rows_, !view.rows.empty());
    // Bounded by the view and by the two label slots, so an empty view writes nothing and extra
    // rows cannot index past the arrays.
    for (std::size_t i = 0; i < view.rows.size() && i < 2; ++i) {
        setTextIfChanged(*rowTitles_[i], toQString(view.rows[i].title));
        setTextIfChanged(*rowValues_[i], toQString(view.rows[i].value));
    }
    // Titles share one column of 48 points, wider only where a language needs it.
    const int titleWidth =
        std::max({kRowTitleWidth, rowTitles_[0]->sizeHint().width(), rowTitles_[1]->sizeHint().width()});
    // The width is measured after the new titles are set. With a minimum of 48, hints of 30 and 40
    // give 48, while 30 and 62 give 62 for both, so the values line up.
    for (QLabel* title : rowTitles_) {
        if (title->width() != titleWidth) title->setFixedWidth(titleWidth);
    }
}

QString RecoveryVerificationCard::rowValue(int index) const {
    // An index other than 0 or 1 yields an empty string instead of reading outside the array.
    return index >= 0 && index < 2 ? rowValues_[index]->text() : QString();
}

}  // namespace quelvara

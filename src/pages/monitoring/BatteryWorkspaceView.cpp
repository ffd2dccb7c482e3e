/*
 * Builds the battery tab once and afterwards changes only its texts. The constructor creates one
 * card per id and keeps it in a map under that id; update turns the latest sample and the
 * data-source rows into fields, finds each field's card by id and hands the field over. The cards
 * decide nothing about the readings, they only show finished texts. The details button is passed
 * on as a signal, so opening the details is left to whoever connects to it.
 */
#include "pages/monitoring/BatteryWorkspaceView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "shell/common/DashboardPrimaryButton.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/DataSourceSheetPresentation.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {
namespace {

// The order here sets the place in the grid. Each id also serves as map key and as the end of the
// card's object name, so it must equal the id that batteryFields writes.
constexpr std::array<const char*, 5> kFieldIDs{"charge", "state", "source", "time", "updated"};

// Updates often bring the same text again; comparing first spares the label needless layout and
// repainting.
void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

}  // namespace

BatteryFieldCard::BatteryFieldCard(QWidget* parent) : DashboardCard(DashboardCardStyle::card, 11, parent) {
    setBorderVisible(false);
    setMinimumHeight(72);
    body()->setContentsMargins(12, 12, 12, 12);
    body()->setSpacing(5);
    title_ = plainLabel({}, 11, QFont::Medium, DashboardPalette::tertiaryText);
    // The label is set up through its own type because setMinimumScaleFactor is not part of
    // QLabel; the member keeps it as a plain QLabel.
    auto* value = new OneLineLabel;
    value->setFont(systemFont(17, QFont::DemiBold));
    value->setMinimumScaleFactor(0.8);
    setTextColor(*value, DashboardPalette::primaryText);
    value_ = value;
    reason_ = plainLabel({}, 10, QFont::Normal, DashboardPalette::secondaryText);
    reason_->setWordWrap(true);
    // Room for two lines and two spare pixels: a line spacing of 13 gives a limit of 28. The limit
    // is worked out once, so a later font change would need it set again.
    reason_->setMaximumHeight(reason_->fontMetrics().lineSpacing() * 2 + 2);
    body()->addWidget(title_);
    body()->addWidget(value_);
    body()->addWidget(reason_);
    body()->addStretch(1);
    // The layout gives a hidden label no room, so the card stays compact until setField brings a
    // reason.
    reason_->hide();
}

// Can be called any number of times. A field without a reason both empties and hides that label,
// so an earlier failure message does not linger once the reading recovers.
void BatteryFieldCard::setField(const BatteryFieldPresentation& field) {
    setTextIfChanged(title_, toQString(field.title));
    setTextIfChanged(value_, toQString(field.value));
    setTextIfChanged(reason_, field.reason ? toQString(*field.reason) : QString());
    reason_->setVisible(field.reason.has_value());
    // The card as a whole carries the spoken label, so assistive tools can read title, value and
    // reason as one phrase.
    setAccessibleName(toQString(batteryFieldAccessibleLabel(field)));
}

BatteryWorkspaceView::BatteryWorkspaceView(QWidget* parent) : DashboardCard(DashboardCardStyle::muted, 14, parent) {
    setObjectName(QStringLiteral("batteryWorkspace"));
    setBorderVisible(false);
    setFillOverride(DashboardPalette::subtleFill.color(0.45));
    body()->setContentsMargins(18, 18, 18, 18);
    body()->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(plainLabel(localizedQString("电池状态"), 18, QFont::DemiBold, DashboardPalette::primaryText));
    titles->addWidget(plainLabel(localizedQString("本机实时数据 · 最多每 10 秒刷新"), 12, QFont::Normal,
                                 DashboardPalette::secondaryText));
    header->addLayout(titles);
    header->addStretch(1);
    details_ = linkButton(localizedQString("查看数据详情"));
    details_->setObjectName(QStringLiteral("hardware-data-source-details"));
    details_->setFont(systemFont(12, QFont::Medium));
    connect(details_, &QPushButton::clicked, this, &BatteryWorkspaceView::showDataSourceDetailsRequested);
    header->addWidget(details_, 0, Qt::AlignTop);
    body()->addLayout(header);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(12);
    // Dividing by two gives the row and the remainder the column: "time", index 3, lands in row 1,
    // column 1, and "updated", index 4, in row 2, column 0.
    for (std::size_t i = 0; i < kFieldIDs.size(); ++i) {
        auto* card = new BatteryFieldCard;
        card->setObjectName(QStringLiteral("battery-field-") + QLatin1String(kFieldIDs[i]));
        // Five cards in three rows; the last sits alone on the leading side.
        grid->addWidget(card, static_cast<int>(i / 2), static_cast<int>(i % 2));
        // The map only refers to the cards. They belong to the widget tree, which takes them over
        // when the grid joins the body below.
        cards_.emplace(kFieldIDs[i], card);
    }
    // Equal stretch shares the spare width evenly between the columns, whatever their texts.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    body()->addLayout(grid);
    // Takes up the spare height, which keeps the footer at the bottom edge.
    body()->addStretch(1);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(7);
    auto* lock = new QLabel;
    lock->setPixmap(symbolIcon("lock.shield", DashboardPalette::tertiaryText.color(), 12).pixmap(12, 12));
    footer->addWidget(lock);
    footer->addWidget(plainLabel(localizedQString("电池数据只在本机内存中处理，不保存设备标识。"), 11, QFont::Normal,
                                 DashboardPalette::tertiaryText));
    footer->addStretch(1);
    body()->addLayout(footer);
}

// Returns null for an unknown id, so callers must check the result.
BatteryFieldCard* BatteryWorkspaceView::field(const std::string& id) const {
    const auto found = cards_.find(id);
    return found == cards_.end() ? nullptr : found->second;
}

// Latest may be null; the cards then show the waiting readings. This name hides QWidget::update,
// so a repaint request on this type has to be written as QWidget::update().
void BatteryWorkspaceView::update(const SystemMetricSample* latest, const std::vector<DataSourceDescriptor>& dataSources) {
    const auto fields =
        batteryFields(batteryWorkspaceReadings(latest), lastBatteryUpdate(dataSources), systemTimeOfDayText);
    for (const auto& field : fields) {
        // The loop variable hides the member function of the same name, hence the explicit this.
        if (BatteryFieldCard* card = this->field(field.id)) card->setField(field);
    }
}

}  // namespace quelvara

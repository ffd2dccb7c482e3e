/*
 * Builds the dashboard window's content: a sidebar on the left, a one-pixel rule, and a column
 * with the header and page of the current section. A click in the sidebar does not switch pages by
 * itself; it travels as sectionChosen to the shell, which hands the section to the
 * setSelectedSection_ callback. showSection is what moves the highlight and rebuilds the column.
 * Each rebuild retires the old header and page and makes new ones, so the view state of a page
 * does not survive in its widget. Layout changes are passed down to the existing widgets without a
 * rebuild.
 */
#include "shell/DashboardShell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

#include "diagnosis/DashboardStore.h"
#include "services/AppPreferences.h"
#include "services/Localization.h"
#include "shell/SettingsView.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardPageHeader.h"
#include "shell/common/DashboardStorePageActions.h"
#include "shell/common/DashboardStorePageHeaderModel.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardStoreAdapter.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/QuelvaraMark.h"
#include "shell/common/DashboardText.h"

namespace quelvara {

namespace {

// The order here is the order of the rows. Settings is left out because the sidebar adds it
// separately at the bottom.
constexpr DashboardSection kListSections[] = {DashboardSection::overview, DashboardSection::liveDiagnosis,
                                              DashboardSection::hardwareMonitor, DashboardSection::eventHistory};


// The 42-point brand tile: the full-colour mark with its load bars on the accent fill.
class BrandTile : public QWidget {
public:
    BrandTile() { setFixedSize(42, 42); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres the one-pixel outline on whole pixels: the 42-wide tile
        // runs from 0.5 to 41.5, and the stroke stays inside the widget.
        const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(DashboardPalette::accentFill.color());
        painter.drawRoundedRect(tile, 12, 12);
        drawQuelvaraMark(painter, QRectF(6, 6, 30, 30), QuelvaraMarkPalette::fullColor, true,
                         DashboardPalette::primaryText.color());
        // The outline is drawn last so that neither the fill nor the mark covers it.
        painter.setPen(QPen(DashboardPalette::accent.color(0.14), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(tile, 12, 12);
    }
};

}  // namespace

// Sidebar row.

SidebarSectionButton::SidebarSectionButton(DashboardSection section, const DashboardLayoutMetrics& layout,
                                           QWidget* parent)
    : QAbstractButton(parent), section_(section), layout_(layout) {
    // The size is passed with the data, so nothing depends on a terminating null.
    setObjectName(QString::fromUtf8(sidebarIdentifier(section).data(), int(sidebarIdentifier(section).size())));
    const QString title = localizedQString(titleKey(section));
    setText(title);
    // The accessible name and tool tip carry the title for the narrow sidebar too, where
    // paintEvent draws only the icon.
    setAccessibleName(title);
    setToolTip(title);
    setCursor(Qt::PointingHandCursor);
    // The row takes focus by Tab but not by a click, so choosing a section with the mouse leaves
    // the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarSectionButton::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

void SidebarSectionButton::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    layout_ = layout;
    // sizeHint depends on whether labels are shown, so the enclosing layout has to ask for it
    // again.
    updateGeometry();
    update();
}

QSize SidebarSectionButton::sizeHint() const { return {layout_.showsSidebarLabels ? 160 : 40, 40}; }
QSize SidebarSectionButton::minimumSizeHint() const { return {40, 40}; }

void SidebarSectionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    if (selected_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(DashboardPalette::sidebarSelection.color());
        painter.drawRoundedRect(box, 9, 9);
    }
    const QColor color = (selected_ ? DashboardPalette::accent : DashboardPalette::primaryText).color();
    const double iconSize = dashboardFontSize(15, layout_.typographyScale);
    const bool labels = layout_.showsSidebarLabels;
    // Without labels the 18-wide icon is centred: a row 40 wide puts it at 11. With labels it sits
    // at a fixed 12.
    const double iconLeft = labels ? 12 : (box.width() - 18) / 2;
    drawSymbol(painter, QRectF(iconLeft, 0, 18, box.height()), symbolName(section_), color, iconSize + 2);
    if (labels) {
        painter.setFont(dashboardFont(layout_, 13, DashboardPalette::regularWeight));
        painter.setPen(color);
        // The text starts 11 after the icon and stops 12 before the right edge: at 41 and 107 wide
        // in a row of 160. A longer title is cut with an ellipsis.
        const QRectF textBox(iconLeft + 18 + 11, 0, box.width() - (iconLeft + 18 + 11) - 12, box.height());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(textBox.width())));
    }
    // Qt sets this attribute on the window when focus was moved by keyboard, so the ring stays
    // hidden from mouse users.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(DashboardPalette::accent.color(0.5), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 9, 9);
    }
}

// Sidebar.

DashboardSidebar::DashboardSidebar(const DashboardLayoutMetrics& layout, DashboardSection selected, QWidget* parent)
    : QWidget(parent), layout_(layout) {
    // The widgets are made without a parent and get one when they are added to a layout that
    // belongs to a widget. From then on Qt's parent-child tree deletes them, and the pointers kept
    // in members own nothing.
    setObjectName(QStringLiteral("sidebar"));
    setBackgroundColor(*this, DashboardPalette::sidebarBackground);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    brand_ = new QWidget;
    brand_->setObjectName(QStringLiteral("sidebar-brand"));
    brand_->setAccessibleName(QStringLiteral("Quelvara"));
    auto* brandRow = new QHBoxLayout(brand_);
    brandRow->setSpacing(12);
    brandRow->addWidget(new BrandTile);
    brandName_ = new QLabel(localizedQString("Quelvara"));
    setTextColor(*brandName_, DashboardPalette::primaryText);
    brandRow->addWidget(brandName_);
    stack->addWidget(brand_);

    auto* listWidget = new QWidget;
    list_ = new QVBoxLayout(listWidget);
    list_->setSpacing(6);
    caption_ = new QLabel(localizedQString("工作区"));
    setTextColor(*caption_, DashboardPalette::tertiaryText);
    list_->addWidget(caption_);
    for (auto section : kListSections) {
        auto* button = new SidebarSectionButton(section, layout_);
        list_->addWidget(button);
        buttons_.push_back(button);
    }
    stack->addWidget(listWidget);
    // The stretch takes the spare height and pushes the settings row to the bottom.
    stack->addStretch(1);

    settingsRow_ = new QWidget;
    auto* settingsLayout = new QVBoxLayout(settingsRow_);
    auto* settings = new SidebarSectionButton(DashboardSection::settings, layout_);
    settingsLayout->addWidget(settings);
    // Being in the same list, the settings button shares the click wiring, highlight and layout
    // updates of the others.
    buttons_.push_back(settings);
    stack->addWidget(settingsRow_);

    for (auto* button : buttons_) {
        // Only announces the choice. The highlight stays where it is until setSelectedSection is
        // called, so it cannot run ahead of the page on show.
        connect(button, &QAbstractButton::clicked, this, [this, button] { emit sectionChosen(button->section()); });
    }
    setSelectedSection(selected);
    // Must come after all rows and labels exist, because it touches each of them. It also supplies
    // the margins, fonts and width that were not set above.
    applyLayout();
}

SidebarSectionButton* DashboardSidebar::button(DashboardSection section) const {
    for (auto* button : buttons_) {
        if (button->section() == section) return button;
    }
    // Callers must expect null for a section that has no row.
    return nullptr;
}

void DashboardSidebar::setSelectedSection(DashboardSection section) {
    // Visits all buttons, so the former selection is cleared in the same pass; buttons whose state
    // stays the same do not repaint.
    for (auto* button : buttons_) {
        button->setSelected(button->section() == section);
    }
}

void DashboardSidebar::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    if (layout_ == layout) return;
    layout_ = layout;
    applyLayout();
}

void DashboardSidebar::applyLayout() {
    // This one flag switches between the wide and the narrow form: it hides the brand name and
    // caption and narrows the side padding from 18 to 10.
    const bool labels = layout_.showsSidebarLabels;
    setFixedWidth(static_cast<int>(layout_.sidebarWidth));
    brandName_->setVisible(labels);
    brandName_->setFont(dashboardFont(layout_, 15, QFont::Bold));
    // The cast holds because the constructor gives brand_ a QHBoxLayout.
    auto* brandRow = static_cast<QHBoxLayout*>(brand_->layout());
    brandRow->setContentsMargins(labels ? 18 : 0, 56, labels ? 18 : 0, 32);
    brandRow->setAlignment(labels ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    caption_->setVisible(labels);
    caption_->setFont(dashboardFont(layout_, 10, QFont::Normal));
    caption_->setContentsMargins(12, 0, 12, 0);
    const int padding = labels ? 18 : 10;
    list_->setContentsMargins(padding, 0, padding, 0);
    settingsRow_->layout()->setContentsMargins(padding, 0, padding, 24);
    for (auto* button : buttons_) {
        button->setLayoutMetrics(layout_);
    }
}

// Shell.

DashboardShell::DashboardShell(const DashboardLayoutMetrics& layout, DashboardStore& store,
                               DashboardStoreAdapter& adapter, AppPreferences& preferences, DashboardPages pages,
                               DashboardSection selectedSection, SectionBinding setSelectedSection,
                               std::function<void()> onOpenTerminal, QWidget* parent)
    : QWidget(parent),
      layout_(layout),
      store_(store),
      adapter_(adapter),
      preferences_(preferences),
      section_(selectedSection),
      setSelectedSection_(std::move(setSelectedSection)),
      onOpenTerminal_(std::move(onOpenTerminal)),
      headerModel_(std::make_unique<DashboardStorePageHeaderModel>(store)),
      pageActions_(std::make_unique<DashboardStorePageActions>(store)),
      pages_(std::move(pages)) {
    setObjectName(QStringLiteral("dashboardShell"));
    setBackgroundColor(*this, DashboardPalette::windowBackground);

    // The shell's own page, unless one was registered for it.
    if (!pages_.factory(DashboardSection::settings)) {
        // Has to happen before buildPage below, as settings may be the section shown first. The
        // factory captures `this` and is stored in the shell's own pages_.
        setPageFactory(DashboardSection::settings, [this](const DashboardPageContext& context) {
            return new SettingsView(context, preferences_);
        });
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebar_ = new DashboardSidebar(layout_, section_);
    row->addWidget(sidebar_);
    auto* rule = new QWidget;
    rule->setFixedWidth(1);
    setBackgroundColor(*rule, DashboardPalette::border);
    row->addWidget(rule);
    column_ = new QVBoxLayout;
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    row->addLayout(column_, 1);
    connect(sidebar_, &DashboardSidebar::sectionChosen, this, [this](DashboardSection section) {
        // With no callback given, a click changes nothing.
        if (setSelectedSection_) setSelectedSection_(section);
    });
    // Comes last: it fills column_ and reads section_, the header model and the page actions.
    buildPage();
}

DashboardShell::~DashboardShell() {
    // Pages and header read the model until they are gone; so do retired ones
    // still waiting for their deferred deletion.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Left to the QWidget destructor, these children would outlive headerModel_ and
        // pageActions_, since members are destroyed before the base class. Deleting inside the
        // loop is fine because findChildren returned a separate list.
        if (qobject_cast<DashboardPage*>(child) || qobject_cast<DashboardPageHeader*>(child)) delete child;
    }
}

void DashboardShell::setPageFactory(DashboardSection section, PageFactory factory) {
    // Takes effect the next time a page is built; the page on show is not replaced.
    pages_.registerPage(section, std::move(factory));
}

void DashboardShell::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    if (layout_ == layout) return;
    layout_ = layout;
    sidebar_->setLayoutMetrics(layout_);
    if (header_) header_->setLayoutMetrics(layout_);
    if (page_) page_->setLayoutMetrics(layout_);
}

void DashboardShell::showSection(DashboardSection section) {
    // buildPage reads section_, so it is set first. Choosing the section already on show still
    // rebuilds its page.
    section_ = section;
    sidebar_->setSelectedSection(section);
    buildPage();
}

void DashboardShell::showLiveDiagnosis() {
    // Takes the same route as a sidebar click, so whoever holds the callback learns of the change.
    if (setSelectedSection_) setSelectedSection_(DashboardSection::liveDiagnosis);
}

void DashboardShell::retire(QWidget* widget) {
    // On the first build there is no header or page to retire yet.
    if (!widget) return;
    // The page may be the caller (a control of it chose the section): it goes
    // once control is back in the event loop, and nothing reaches it meanwhile.
    column_->removeWidget(widget);
    // Leaving the layout does not hide a widget or change its parent. Without this the old page
    // would stay visible until its deletion.
    widget->hide();
    widget->disconnect(this);
    // A retired page hears no more ticks.
    QObject::disconnect(&adapter_, nullptr, widget, nullptr);
    // The shell remains the parent until then, which is how the destructor still finds retired
    // widgets.
    widget->deleteLater();
}

void DashboardShell::buildPage() {
    // The exchange empties the member before the widget is retired, so page_ and header_ never
    // point at a retired widget.
    retire(std::exchange(page_, nullptr));
    retire(std::exchange(header_, nullptr));

    header_ = new DashboardPageHeader(section_, *headerModel_, layout_, &adapter_);
    column_->addWidget(header_);

    const DashboardPageContext context{store_, *pageActions_, adapter_, layout_};
    const PageFactory& factory = pages_.factory(section_);
    // A section no page was registered for shows an empty page.
    page_ = factory ? factory(context) : new DashboardPage(context);
    // Queued: the page that asks is never replaced inside its own call.
    connect(page_, &DashboardPage::openLiveDiagnosisRequested, this, &DashboardShell::showLiveDiagnosis,
            Qt::QueuedConnection);
    connect(
        page_, &DashboardPage::openTerminalRequested, this,
        [this] {
            // The callback is optional; without one the request is dropped.
            if (onOpenTerminal_) onOpenTerminal_();
        },
        Qt::QueuedConnection);
    page_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The stretch factor gives the page the height that the header leaves free.
    column_->addWidget(page_, 1);
}

}  // namespace quelvara

#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "shell/DashboardPages.h"
#include "shell/common/DashboardLayoutMetrics.h"
#include "shell/common/DashboardPage.h"
#include "shell/common/DashboardSection.h"

class QLabel;
class QVBoxLayout;

namespace quelvara {

class AppPreferences;
class DashboardPageHeader;
class DashboardStore;
class DashboardStoreAdapter;
class PageHeaderModel;
class QuelvaraMark;

// One row of the sidebar: the section's symbol and, with labels, its title.
class SidebarSectionButton : public QAbstractButton {
    Q_OBJECT
public:
    SidebarSectionButton(DashboardSection section, const DashboardLayoutMetrics& layout, QWidget* parent = nullptr);

    DashboardSection section() const { return section_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setLayoutMetrics(const DashboardLayoutMetrics& layout);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DashboardSection section_;
    DashboardLayoutMetrics layout_;
    bool selected_ = false;
};

// The brand and one row per section; choosing a row reports the section.
class DashboardSidebar : public QWidget {
    Q_OBJECT
public:
    DashboardSidebar(const DashboardLayoutMetrics& layout, DashboardSection selected, QWidget* parent = nullptr);

    void setLayoutMetrics(const DashboardLayoutMetrics& layout);
    void setSelectedSection(DashboardSection section);
    SidebarSectionButton* button(DashboardSection section) const;
    QLabel* brandName() const { return brandName_; }
    QLabel* workspaceCaption() const { return caption_; }

signals:
    void sectionChosen(quelvara::DashboardSection section);

private:
    void applyLayout();

    DashboardLayoutMetrics layout_;
    QWidget* brand_;
    QLabel* brandName_;
    QLabel* caption_;
    QVBoxLayout* list_;
    QWidget* settingsRow_;
    std::vector<SidebarSectionButton*> buttons_;
};

// The frame of the window: sidebar, a one-point rule, and the page header above
// the selected page. The only place that builds the pages, each through its
// section's entry of the registered pages (the settings page is its own); a page
// is built anew from its starting state each time its section becomes the selected
// one. A replaced page is deleted later, never inside its own call.
class DashboardShell : public QWidget {
    Q_OBJECT
public:
    using SectionBinding = std::function<void(DashboardSection)>;
    using PageFactory = DashboardPages::Factory;

    DashboardShell(const DashboardLayoutMetrics& layout, DashboardStore& store, DashboardStoreAdapter& adapter,
                   AppPreferences& preferences, DashboardPages pages, DashboardSection selectedSection,
                   SectionBinding setSelectedSection, std::function<void()> onOpenTerminal,
                   QWidget* parent = nullptr);
    ~DashboardShell() override;

    void setLayoutMetrics(const DashboardLayoutMetrics& layout);
    // The window root's selection changed: redraw the highlight, header and page.
    void showSection(DashboardSection section);
    DashboardSection section() const { return section_; }
    // The overview's and event history's way to the live-diagnosis page.
    void showLiveDiagnosis();

    DashboardSidebar* sidebar() const { return sidebar_; }
    DashboardPageHeader* header() const { return header_; }
    DashboardPage* page() const { return page_; }
    // Replaces a section's entry of the table; the next build of that section uses it.
    void setPageFactory(DashboardSection section, PageFactory factory);

private:
    void buildPage();
    void retire(QWidget* widget);

    DashboardLayoutMetrics layout_;
    DashboardStore& store_;
    DashboardStoreAdapter& adapter_;
    AppPreferences& preferences_;
    DashboardSection section_;
    SectionBinding setSelectedSection_;
    std::function<void()> onOpenTerminal_;
    std::unique_ptr<PageHeaderModel> headerModel_;
    std::unique_ptr<DashboardPageActions> pageActions_;

    DashboardSidebar* sidebar_;
    QVBoxLayout* column_;
    DashboardPageHeader* header_ = nullptr;
    DashboardPage* page_ = nullptr;
    DashboardPages pages_;
};

}  // namespace quelvara

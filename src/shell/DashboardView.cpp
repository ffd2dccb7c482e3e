/*
 * Holds what must outlive a shell (selected section, language code, layout metrics, the open
 * confirmation) and feeds it to whichever shell is current. Window resizes go through
 * layoutSource_ to the shell, and section choices come back through setSelectedSection, which
 * updates the stored value before the shell redraws. A language change is handled on a later event
 * loop turn by replacing the shell. Changes to the store's pending termination drive the
 * confirmation, whose answer goes back to the store.
 */
#include "shell/DashboardView.h"

#include <QLabel>
#include <QLocale>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "diagnosis/DashboardStore.h"
#include "services/AppPreferences.h"
#include "services/Localization.h"
#include "shell/DashboardShell.h"
#include "shell/common/DashboardConfirmation.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardStoreAdapter.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"

namespace quelvara {

DashboardView::DashboardView(DashboardStore& store, DashboardStoreAdapter& adapter, AppPreferences& preferences,
                             DashboardPages pages, DashboardSection launchSection, std::function<void()> openTerminal,
                             QWidget* parent)
    : QWidget(parent),
      store_(store),
      adapter_(adapter),
      preferences_(preferences),
      pages_(std::move(pages)),
      openTerminal_(std::move(openTerminal)),
      selectedSection_(launchSection) {
    setObjectName(QStringLiteral("dashboardRoot"));
    setBackgroundColor(*this, DashboardPalette::windowBackground);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The source gets a size before the first shell is built, because rebuildShell reads the
    // metrics directly instead of waiting for metricsChanged.
    layoutSource_.setWindowSize(width(), height());
    connect(&layoutSource_, &DashboardLayoutSource::metricsChanged, this,
            [this](const DashboardLayoutMetrics& metrics) {
                if (shell_) shell_->setLayoutMetrics(metrics);
            });
    // Must be set before rebuildShell, which derives the widget's locale from it.
    languageCode_ = localeIdentifier(preferences_.interfaceLanguage());
    rebuildShell();

    // The shell is replaced only after the change that asked for it has finished:
    // the control that changed the language lives inside the shell.
    preferencesToken_ = preferences_.observe([this](std::string_view property) {
        // The flag folds several changes within one event loop turn into one check. Switching to
        // another language and back before the timer fires rebuilds nothing, as the code then
        // equals the stored one.
        if (property == AppPreferences::interfaceLanguageKey && !rebuildScheduled_) {
            rebuildScheduled_ = true;
            QTimer::singleShot(0, this, [this] {
                rebuildScheduled_ = false;
                languageMayHaveChanged();
            });
        }
    });
    connect(&adapter_, &DashboardStoreAdapter::storeChanged, this, [this](StoreChanges changes) {
        if (changes.contains(StoreProperty::pendingTermination)) syncConfirmation();
    });
    // A request may already be pending when the view is created, and no change signal would
    // announce it.
    syncConfirmation();
}

// The preferences are only referenced and can outlive the view, so the callback capturing this is
// withdrawn. The confirmation is disconnected before deletion so that its answer handler cannot
// reach the store during teardown.
DashboardView::~DashboardView() {
    preferences_.cancelObservation(preferencesToken_);
    if (confirmation_) {
        confirmation_->disconnect(this);
        delete confirmation_;
    }
}

QMessageBox* DashboardView::terminationConfirmation() const { return confirmation_; }

// Both the shell's callback and outside callers arrive here. The equality check matters because
// showing a section builds its page anew, which would discard the state of the page already on
// screen.
void DashboardView::setSelectedSection(DashboardSection section) {
    if (selectedSection_ == section) return;
    selectedSection_ = section;
    if (shell_) shell_->showSection(section);
}

void DashboardView::languageMayHaveChanged() {
    const std::string code = localeIdentifier(preferences_.interfaceLanguage());
    if (code == languageCode_) return;
    languageCode_ = code;
    // The new shell reads the tasks' texts at once: they are made again first.
    store_.refreshTexts();
    rebuildShell();
    // An open confirmation keeps its request; its texts follow the language.
    if (confirmation_) fillConfirmation();
}

// The locale is set first so that the new shell's widgets inherit it. Deleting the old shell also
// takes it out of the layout, leaving the new one as the layout's single item. Pointers obtained
// earlier from shell() are invalid after this.
void DashboardView::rebuildShell() {
    setLocale(QLocale(QString::fromStdString(languageCode_)));
    delete shell_;
    shell_ = new DashboardShell(
        layoutSource_.metrics(), store_, adapter_, preferences_, pages_, selectedSection_,
        [this](DashboardSection section) { setSelectedSection(section); }, [this] { openTerminal(); });
    layout()->addWidget(shell_);
}

void DashboardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutSource_.setWindowSize(event->size().width(), event->size().height());
}

void DashboardView::openTerminal() {
    if (openTerminal_) openTerminal_();
}

void DashboardView::cancelTermination() { store_.cancelPendingTermination(); }

void DashboardView::confirmTermination() { store_.confirmTermination(); }

// Brings the box in line with the store: opens it for a new request, refreshes it if one is
// already open, closes it when the request is gone, and does nothing when neither exists. Repeated
// calls are therefore harmless.
void DashboardView::syncConfirmation() {
    const bool pending = store_.pendingTermination().has_value();
    if (pending && !confirmation_) {
        auto* box = new DashboardConfirmation(this, {QStringLiteral("terminationConfirmation"),
                                                     QStringLiteral("confirmTerminationButton"),
                                                     QStringLiteral("cancelTerminationButton")});
        connect(box, &DashboardConfirmation::answered, this, [this](bool confirmed) {
            // The flag is taken and reset in one step, so it affects a single closing.
            // confirmation_ is cleared before the store is told, so a syncConfirmation set off by
            // that call finds no box and does not try to close this one a second time.
            const bool closedByStore = std::exchange(closedByStore_, false);
            confirmation_ = nullptr;
            if (closedByStore) return;
            if (confirmed) {
                confirmTermination();
            } else {
                // Any other dismissal drops the request.
                cancelTermination();
            }
        });
        confirmation_ = box;
        fillConfirmation();
        box->open();
    } else if (pending && confirmation_) {
        fillConfirmation();
    } else if (!pending && confirmation_) {
        // The store dropped the request itself; close without touching it again.
        closedByStore_ = true;
        confirmation_->done(QMessageBox::Cancel);
    }
}

// Needs confirmation_ to be non-null. The general texts cover a box still open when the store
// holds no request, and the button then uses the normal wording, not the forced one.
void DashboardView::fillConfirmation() {
    const auto& pending = store_.pendingTermination();
    const QString title = pending ? displaySafe(toQString(pending->confirmationTitle())) : localizedQString("结束选中进程？");
    const QString message = pending ? displaySafe(toQString(pending->confirmationMessage()))
                                    : localizedQString("系统会先重新核对进程身份，再发送一次正常结束请求。");
    const bool forced = pending && pending->mode == ProcessTerminationSignal::forced;
    confirmation_->setTexts(title, message, forced ? localizedQString("强制结束") : localizedQString("结束进程"));
}

}  // namespace quelvara

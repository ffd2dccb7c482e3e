/*
 * Builds a warning box with two buttons and reduces every way of closing it to one yes or no. The
 * destructive button starts without text, so setTexts() has to run before the box is shown.
 */
#include "shell/common/DashboardConfirmation.h"

#include <QLabel>
#include <QPushButton>

#include "shell/common/DashboardText.h"

namespace quelvara {

DashboardConfirmation::DashboardConfirmation(QWidget* parent, const Names& names) : QMessageBox(parent) {
    setObjectName(names.dialog);
    setIcon(QMessageBox::Warning);
    setTextFormat(Qt::PlainText);
    cancel_ = addButton(localizedQString("取消"), QMessageBox::RejectRole);
    cancel_->setObjectName(names.cancel);
    confirm_ = addButton(QString(), QMessageBox::DestructiveRole);
    confirm_->setObjectName(names.confirm);
    // Return and Escape both take the safe way out.
    setDefaultButton(cancel_);
    setEscapeButton(cancel_);
    setWindowModality(Qt::WindowModal);
    // Anything but a click on the destructive button counts as a refusal. deleteLater() waits for
    // the event loop, so the box is still alive while the slots of answered() run.
    connect(this, &QMessageBox::finished, this, [this] {
        const bool confirmed = clickedButton() == confirm_;
        deleteLater();
        emit answered(confirmed);
    });
}

void DashboardConfirmation::setTexts(const QString& title, const QString& message, const QString& confirmText) {
    setWindowTitle(title);
    setText(title);
    // This comes before the lookup below, which finds the label only once the message box has
    // created it.
    setInformativeText(message);
    // The message may name a process: never rich text.
    if (auto* informative = findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(Qt::PlainText);
    }
    confirm_->setText(confirmText);
}

}  // namespace quelvara

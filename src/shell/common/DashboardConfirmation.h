#pragma once

#include <QMessageBox>
#include <QString>

class QPushButton;

namespace quelvara {

// The one confirmation of a destructive step: a window-modal warning with a
// cancel button and a destructive button. The cancel button answers Return and
// Escape; texts are plain text; it opens with open(), never a nested event loop.
// It answers once, however it closes, and then deletes itself later.
class DashboardConfirmation : public QMessageBox {
    Q_OBJECT
public:
    struct Names {
        QString dialog;   // objectName of the box
        QString confirm;  // of the destructive button
        QString cancel;   // of the cancel button
    };

    DashboardConfirmation(QWidget* parent, const Names& names);

    // Title (also the window title), message and the destructive button's text.
    void setTexts(const QString& title, const QString& message, const QString& confirmText);

    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

signals:
    // Once, when it closes: true only for the destructive button.
    void answered(bool confirmed);

private:
    QPushButton* confirm_;
    QPushButton* cancel_;
};

}  // namespace quelvara

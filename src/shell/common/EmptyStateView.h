#pragma once

#include <QString>
#include <QWidget>
#include <string>

class QLabel;

namespace quelvara {

// What a list or panel shows when it has nothing: a symbol, a title and a hint,
// centred.
class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyStateView(QWidget* parent = nullptr);

    void setContent(const QString& symbolName, const QString& title, const QString& hint);

    const QString& symbolName() const { return symbolName_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* hintLabel() const { return hint_; }

    static constexpr int kSymbolSize = 28;

private:
    QString symbolName_;
    QLabel* symbol_;
    QLabel* title_;
    QLabel* hint_;
};

}  // namespace quelvara

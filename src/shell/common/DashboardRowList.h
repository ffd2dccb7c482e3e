#pragma once

#include <QElapsedTimer>
#include <QListView>
#include <QPersistentModelIndex>
#include <QTimer>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "shell/common/DashboardRow.h"

namespace quelvara {

class KeyedItemModel;

// A list of kit rows over a keyed model: one delegate paints the rows in view,
// rows are kept by id and updated in place, so the current row, the scroll
// position and the rows' identities survive every update. A click or Space /
// Return on a row activates it; the chevron (a click on it, or Right / Left)
// asks to expand or collapse. Optional behaviours follow the row layout: rows
// that change place slide there, a change of fill fades, a pressed row dims.
class DashboardRowList : public QListView {
    Q_OBJECT
public:
    explicit DashboardRowList(QWidget* parent = nullptr);
    ~DashboardRowList() override;

    void setRowLayout(const RowLayout& layout);
    const RowLayout& rowLayout() const;
    // The rows in order; a row that keeps must be listed already (a new id is
    // shown empty). Rows that change place slide when the layout says so.
    void setRows(std::vector<DashboardRow> rows);

    // A row inserted or removed above the first visible one leaves what the
    // user reads where it is.
    void setKeepsTopRowInPlace(bool keeps) { keepsTopRow_ = keeps; }
    // Room above the first row and below the last.
    void setVerticalPadding(int top, int bottom) { setViewportMargins(0, top, 0, bottom); }
    // The list is as tall as its rows (no scrolling of its own).
    void setFitsRows(bool fits);

    KeyedItemModel* keyedModel() const { return model_; }
    DashboardRowDelegate* rowDelegate() const { return delegate_; }
    const std::vector<std::string>& ids() const { return ids_; }
    QModelIndex indexOf(const std::string& id) const;
    // The rows that lie in view now: the only ones painted.
    std::vector<std::string> visibleIDs() const;
    // The row whose name (identifier) is `name`, or its chevron's; invalid when none is.
    QModelIndex indexNamed(const QString& name) const;
    std::string idAt(const QModelIndex& index) const;
    // The identifier and spoken label of a row's chevron.
    QString disclosureName(const std::string& id) const;
    QString disclosureLabel(const std::string& id) const;
    // What a row shows; null when it is not listed.
    const RowContent* content(const std::string& id) const;
    // Where a row is drawn now in the viewport (a sliding row is on its way), and its chevron.
    QRect rowRect(const std::string& id) const;
    QRect disclosureRect(const std::string& id) const;
    double pitch() const;

    // For the delegate: how far a row is drawn from its place, the fill fade of
    // a row (from, progress 0…1), and whether it is pressed.
    double slideOffset(const std::string& id) const;
    std::optional<std::pair<std::optional<RowTint>, double>> fillFade(const std::string& id) const;
    bool isPressed(const QModelIndex& index) const;
    bool showsFocusRing(const QModelIndex& index) const;

    bool isSliding() const { return !slides_.empty(); }
    bool isFading() const { return !fades_.empty(); }
    // Runs the slides and fades to their ends at once.
    void finishAnimations();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void rowActivated(const std::string& id);
    void disclosureToggled(const std::string& id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Slide {
        double from = 0;  // offset at the start, in points
        qint64 startedAt = 0;
    };
    struct Fade {
        std::optional<RowTint> from;
        qint64 startedAt = 0;
    };

    double progress(qint64 startedAt, int duration) const;
    void tick();
    void startClock();
    void updateFitHeight();

    KeyedItemModel* model_;
    DashboardRowDelegate* delegate_;
    std::vector<std::string> ids_;
    std::unordered_map<std::string, Slide> slides_;
    std::unordered_map<std::string, Fade> fades_;
    std::unordered_map<std::string, std::pair<QString, QString>> disclosures_;
    QElapsedTimer clock_;
    QTimer frames_;
    QPersistentModelIndex pressed_;
    bool pressedOnDisclosure_ = false;
    bool pressedInside_ = false;
    bool keyboardFocus_ = false;
    bool keepsTopRow_ = false;
    bool fitsRows_ = false;
};

}  // namespace quelvara

#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QMetaType>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/common/CapsuleBadge.h"
#include "shell/common/DashboardPalette.h"

// The kit's selectable row: what one row of a list shows (plain values a page
// builds and a test compares), how a list lays its rows out, the one delegate
// that paints such a row in a single pass, and the header that titles its columns.
namespace quelvara {

class DashboardRowList;

// A colour at an opacity.
struct RowTint {
    SRGBColor color;
    double opacity = 1.0;
    bool operator==(const RowTint&) const = default;
};

// A design size and a weight; the list scales the size by its typography scale.
struct RowFont {
    double size = 11;
    QFont::Weight weight = QFont::Normal;
    bool operator==(const RowFont&) const = default;
};

// One column of a list's rows.
struct RowColumn {
    static constexpr double kRest = 0;  // takes what the other columns leave
    static constexpr double kFit = -1;  // as wide as its content

    double width = kRest;
    double minimumWidth = 0;  // of a kRest column
    Qt::Alignment alignment = Qt::AlignLeft;
    RowFont title{};
    std::optional<RowFont> detail{};  // a second line under the title
    RowFont badge{9, QFont::Medium};
    bool operator==(const RowColumn&) const = default;
};

// How a list lays out and decorates its rows; one per list.
struct RowLayout {
    std::vector<RowColumn> columns{};
    double leadingPadding = 0;
    double trailingPadding = 0;
    double columnSpacing = 0;
    double minimumHeight = 44;  // a row grows when its lines and `textPadding` need more
    double textPadding = 0;
    double gap = 0;             // between a row and the next
    double lineSpacing = 2;     // between a title and its detail line
    double badgeSpacing = 6;    // between a title and its badge
    double cornerRadius = 8;
    std::optional<RowTint> rule{};  // a 1-point line along each row's bottom edge
    bool ruleBelow = false;       // the line under the row (its own point) instead of over its edge
    double indent = 0;            // per depth, in the first column
    double disclosureWidth = 0;   // the chevron's slot in the first column; 0: none
    double disclosureHeight = 0;
    double disclosureSpacing = 4;
    RowFont disclosure{9, QFont::DemiBold};
    double typographyScale = 1;  // 1: sizes as given
    double pressedOpacity = 1;   // a pressed row's content
    int fillFadeMilliseconds = 0;
    int slideMilliseconds = 0;  // a row that changes place slides there
    bool operator==(const RowLayout&) const = default;
};

// A text of a row; a weight here overrides its column's.
struct RowText {
    QString text{};
    SRGBColor color = DashboardPalette::secondaryText;
    std::optional<QFont::Weight> weight{};
    bool operator==(const RowText&) const = default;
};

// One cell: its title with an optional badge after it (or the badge alone when
// the title is empty), and the detail line when its column has one.
struct RowCell {
    RowText title{};
    RowText detail{};
    std::optional<CapsuleLook> badge{};
    std::optional<QFont::Weight> badgeWeight{};
    bool operator==(const RowCell&) const = default;

    // One text.
    static RowCell of(QString text, SRGBColor color, std::optional<QFont::Weight> weight = std::nullopt) {
        return {{std::move(text), color, weight}, {}, std::nullopt, std::nullopt};
    }
    // A title over its detail line.
    static RowCell lines(QString title, SRGBColor titleColor, QString detail, SRGBColor detailColor) {
        return {{std::move(title), titleColor, std::nullopt}, {std::move(detail), detailColor, std::nullopt}, std::nullopt,
                std::nullopt};
    }
    // A badge alone.
    static RowCell badged(CapsuleLook badge) { return {{}, {}, std::move(badge), std::nullopt}; }
};

// none: no slot; leaf: an empty slot that keeps names of one depth in line.
enum class RowDisclosure { none, leaf, collapsed, expanded };

// What one row shows.
struct RowContent {
    std::vector<RowCell> cells{};  // one per column
    std::optional<RowTint> fill{};
    std::optional<RowTint> outline{};
    int depth = 0;
    RowDisclosure disclosure = RowDisclosure::none;
    bool operator==(const RowContent&) const = default;
};

// One row handed to a DashboardRowList: its key, what it shows, and what
// accessibility and interface automation read of it. A row that `keeps` shows
// what the row of its id shows now (only its place may change): a list hands
// on rows whose inputs did not change without making their texts again.
struct DashboardRow {
    std::string id{};
    bool keeps = false;
    RowContent content;
    QString name{};              // fixed identifier (a widget's objectName)
    QString accessibleName{};    // the spoken label
    QString accessibleValue{};   // e.g. "已选择" / "未选择"
    QString hint{};
    // The chevron of a row that has one.
    QString disclosureName{};
    QString disclosureLabel{};

    static DashboardRow kept(std::string id) {
        DashboardRow row;
        row.id = std::move(id);
        row.keeps = true;
        return row;
    }
};

// Fonts and metrics of a layout, made once.
class RowFonts {
public:
    explicit RowFonts(double typographyScale = 1) : scale_(typographyScale) {}
    const QFont& font(const RowFont& font) const { return entry(font).first; }
    const QFontMetricsF& metrics(const RowFont& font) const { return entry(font).second; }
    // The size a font is set at, in points.
    double size(const RowFont& font) const;

private:
    const std::pair<QFont, QFontMetricsF>& entry(const RowFont& font) const;
    double scale_;
    mutable std::map<std::pair<double, int>, std::pair<QFont, QFontMetricsF>> cache_;
};

// Where the parts of a row lie, for a row box.
struct RowGeometry {
    std::vector<QRectF> cells{};
    QRectF disclosure;  // null without a slot
};

// The height of a row without its gap and rule.
double rowHeight(const RowLayout& layout, const RowFonts& fonts);
// The distance from one row's top to the next.
double rowPitch(const RowLayout& layout, const RowFonts& fonts);
// Column boxes in a row box; kFit columns take the width `fitWidth` gives them.
RowGeometry rowGeometry(const RowLayout& layout, const QRectF& box, const std::vector<double>& fitWidths, int depth);

// Paints the rows of a DashboardRowList from their RowContent.
class DashboardRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DashboardRowDelegate(DashboardRowList* list);

    void setRowLayout(const RowLayout& layout);
    const RowLayout& rowLayout() const { return layout_; }
    const RowFonts& fonts() const { return fonts_; }
    double pitch() const { return pitch_; }
    // The chevron's box of a row painted in `rowRect`.
    QRectF disclosureRect(const QRect& rowRect, const RowContent& content) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A cell whose title or detail is cut shows its whole text as a plain-text tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // The whole text of the cell at `point` of a row painted in `rowRect` when it is cut there, else empty.
    QString cutCellText(const QRect& rowRect, const RowContent& content, const QPointF& point) const;

private:
    RowGeometry geometry(const QRectF& box, const RowContent& content) const;
    // The room the title of a cell has beside its badge.
    double titleRoom(const QRectF& box, const RowColumn& column, const RowCell& cell) const;
    void paintCell(QPainter& painter, const QRectF& box, const RowColumn& column, const RowCell& cell) const;

    DashboardRowList* list_;
    RowLayout layout_;
    RowFonts fonts_;
    double pitch_ = 44;
};

// The titles over a list's columns, placed as the rows place their cells.
class DashboardRowHeader : public QWidget {
    Q_OBJECT
public:
    struct Style {
        RowFont font{10, QFont::Medium};
        SRGBColor color = DashboardPalette::tertiaryText;
        double height = 28;
        std::optional<SRGBColor> fill;  // behind the titles, rounded
        double cornerRadius = 0;
        bool ruleBelow = false;  // a 1-point `border` line along the bottom
    };

    DashboardRowHeader(const QStringList& titles, const Style& style, QWidget* parent = nullptr);
    void setRowLayout(const RowLayout& layout);
    // Room the rows lose to their scroll bar, so the titles stay above the cells.
    void setTrailingInset(int inset);
    const QStringList& titles() const { return titles_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList titles_;
    Style style_;
    RowLayout layout_;
    int trailingInset_ = 0;
};

}  // namespace quelvara

Q_DECLARE_METATYPE(quelvara::RowContent)

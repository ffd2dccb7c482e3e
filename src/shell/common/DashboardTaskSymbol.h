#pragma once

#include <QWidget>
#include <string>

#include "shell/common/DashboardLayoutMetrics.h"

namespace quelvara {

// The square tile of a load source: its symbol in white on the accent colour.
// The tile keeps its size in every window; only the glyph follows the layout's
// typography scale.
class DashboardTaskSymbol : public QWidget {
    Q_OBJECT
public:
    DashboardTaskSymbol(std::string symbolName, double size, const DashboardLayoutMetrics& layout,
                        QWidget* parent = nullptr);

    const std::string& symbolName() const { return symbolName_; }
    void setSymbolName(std::string symbolName);
    void setLayoutMetrics(const DashboardLayoutMetrics& layout);

    double cornerRadius() const { return size_ * 0.22; }
    // The glyph's size after scaling and rounding to half points.
    double glyphSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbolName_;
    double size_;
    DashboardLayoutMetrics layout_;
};

}  // namespace quelvara

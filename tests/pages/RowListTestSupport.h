#pragma once

// Rows of the kit's row list, read and clicked the way interface automation
// reaches them: through the model (name, label, value) and the viewport.
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QTest>
#include <string>

#include "shell/common/DashboardRowList.h"
#include "shell/common/KeyedItemModel.h"

namespace quelvara::testing {

inline QString rowName(const DashboardRowList& list, const std::string& id) {
    return list.indexOf(id).data(KeyedItemModel::NameRole).toString();
}
inline QString rowLabel(const DashboardRowList& list, const std::string& id) {
    return list.indexOf(id).data(Qt::AccessibleTextRole).toString();
}
inline QString rowValue(const DashboardRowList& list, const std::string& id) {
    return list.indexOf(id).data(Qt::AccessibleDescriptionRole).toString();
}
inline QString rowHint(const DashboardRowList& list, const std::string& id) {
    return list.indexOf(id).data(Qt::WhatsThisRole).toString();
}

// Clicks a point of a row that is listed, after scrolling it into view.
inline void clickRowAt(DashboardRowList& list, const std::string& id, const QPoint& offset) {
    const QModelIndex index = list.indexOf(id);
    if (!index.isValid()) return;
    list.scrollTo(index);
    QCoreApplication::processEvents();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.rowRect(id).topLeft() + offset);
}
inline void clickRow(DashboardRowList& list, const std::string& id) {
    const QRect rect = list.rowRect(id);
    clickRowAt(list, id, QPoint(rect.width() / 2, rect.height() / 2));
}
inline void clickDisclosure(DashboardRowList& list, const std::string& id) {
    const QRect rect = list.rowRect(id);
    const QRect chevron = list.disclosureRect(id);
    if (chevron.isEmpty()) return;
    clickRowAt(list, id, chevron.center() - rect.topLeft());
}

}  // namespace quelvara::testing

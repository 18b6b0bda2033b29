#pragma once
// The grid as text, one line a row and a tab between cells, headers first:
// what a person reads off the window, for a check that cannot see the screen
// (the screenshot mode writes it beside the picture).
#include <QAbstractItemModel>
#include <QString>

namespace trelvix::gui {

QString GridText(const QAbstractItemModel& model);

}  // namespace trelvix::gui

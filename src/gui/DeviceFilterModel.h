// What the grid shows of the device list: the rows where any column contains
// the filter text. The table, its order and its current row are untouched;
// the filter only hides rows from view.
#pragma once

#include <QSortFilterProxyModel>

#include <string>

namespace trelvix::gui {

class TDeviceListModel;

class TDeviceFilterModel final : public QSortFilterProxyModel {
 public:
  explicit TDeviceFilterModel(TDeviceListModel& rows, QObject* parent = nullptr);

  void SetText(const QString& text);
  const QString& Text() const { return FText; }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  TDeviceListModel& FRows;
  QString FText;
  std::string FFolded;
};

}  // namespace trelvix::gui

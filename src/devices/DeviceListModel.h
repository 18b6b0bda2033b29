// The device table as the read-only grid DG_DeviceList shows it: thirteen of the
// table's fields as columns, the DHCP flag as a check state and the State column
// coloured. Model row r is table row r; the model follows the table's events, so a
// view stays right while the search fills and reorders the table.
#pragma once

#include <QAbstractTableModel>

#include <array>
#include <string_view>
#include <vector>

#include "devices/DeviceTable.h"

namespace trelvix::devices {

enum class TDeviceColumn : int {
  IpAdr,
  State,
  StoredIP,
  DHCP,
  Netmask,
  Gateway,
  MACAddress,
  Version,
  ExtVersion,
  Type,
  LocalPort,
  RemoteHost,
  Errormsg,
  Count
};
inline constexpr int kDeviceColumnCount = static_cast<int>(TDeviceColumn::Count);

struct TDeviceColumnDef {
  TField Field;
  std::string_view Title;
  int DefaultWidth;  // pixels, applied by the view at start-up
};

inline constexpr std::array<TDeviceColumnDef, kDeviceColumnCount> kDeviceColumns{{
    {TField::IpAdr, "IP address", 90},
    {TField::State, "State", 70},
    {TField::StoredIP, "Stored IP", 90},
    {TField::DHCP, "DHCP", 50},
    {TField::Netmask, "Netmask", 90},
    {TField::Gateway, "Gateway", 90},
    {TField::MACAddress, "MAC address", 120},
    {TField::Version, "Version", 100},
    {TField::ExtVersion, "Additional information", 150},
    {TField::Type, "Type", 50},
    {TField::LocalPort, "Port", 80},
    {TField::RemoteHost, "RemoteHost", 100},
    {TField::Errormsg, "Error message", 200},
}};

// The table must outlive the model.
class TDeviceListModel final : public QAbstractTableModel, private TDeviceTableObserver {
 public:
  explicit TDeviceListModel(TDeviceTable& table, QObject* parent = nullptr);
  ~TDeviceListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the field as text (none for DHCP); CheckStateRole: DHCP when set;
  // BackgroundRole: State "Ok", "Unreachable" or "Error" as a QBrush.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Horizontal: the column title, in a bold font.
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  void AfterInsert(std::size_t row) override;
  void AfterPost(std::size_t row) override;
  void AfterDelete(std::size_t row) override;
  void AfterReset() override;
  void TakeRows();

  TDeviceTable& FTable;
  // The rows as the view last heard of them. The table's events come after the
  // fact, so between a change and its begin/end signals the model still answers
  // from this list; the table keeps a removed row alive until then.
  std::vector<const TDeviceRow*> FRows;
};

}  // namespace trelvix::devices

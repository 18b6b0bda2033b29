/*
 * Shows the device table to Qt views as a flat table model. FRows holds pointers to the table's
 * rows in table order, kept in step by the observer methods registered with AddObserver. data
 * colours the State column and marks the IP and MAC cells of shared addresses with purple, white
 * text, a warning icon and a tip naming the holders. When a grid plan is set, an extra column is
 * shown and the plan's cells take precedence; SetPlan adds or removes that column.
 */
#include "gui/DeviceListModel.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QStyle>

namespace trelvix::gui {

namespace {

// Any other state, empty included, gets no background, so the view's default shows.
QVariant StateBackground(std::string_view state) {
  if (state == devices::kStateOk) return QBrush(QColor(0, 128, 0));
  if (state == devices::kStateUnreachable) return QBrush(QColor(255, 140, 0));
  if (state == devices::kStateError) return QBrush(QColor(255, 0, 0));
  return {};
}

// The table keeps every text as UTF-8, whichever family the controller is of.
QString Utf8Text(const std::string& text) {
  // The size is passed, so every byte converts, a zero byte included.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Apart from every State colour, so a shared address is not read as a state.
const QColor kConflictColour(128, 0, 128);

// The address part names up to kHoldersNamed holders, with one more line counting the rest; e.g.
// were kHoldersNamed 3 and five devices holding it, three are named and MoreText gets 2. The MAC
// part lists the row's other addresses.
QString ConflictTip(const devices::TAddressConflicts& conflicts, const std::string& address,
                    const std::string& mac) {
  QString tip;
  if (conflicts.InConflict(address)) {
    tip = "IP address " + Utf8Text(address) + " is used by more than one device:";
    for (const devices::TAddressHolder& h : conflicts.HoldersOf(address, devices::kHoldersNamed)) {
      tip += "\n" + Utf8Text(devices::HolderText(h));
    }
    const std::size_t count = conflicts.HolderCount(address);
    if (count > devices::kHoldersNamed) {
      tip += "\n" + Utf8Text(devices::MoreText(count - devices::kHoldersNamed));
    }
  }
  if (conflicts.MacInConflict(mac)) {
    // The line break separates the two parts only when the address part wrote something.
    if (!tip.isEmpty()) tip += "\n";
    tip += "MAC address " + Utf8Text(mac) + " answers from more than one IP address:";
    for (const std::string& other : conflicts.OtherAddresses(mac, "")) {
      tip += "\n" + Utf8Text(other);
    }
  }
  return tip;
}

}  // namespace

TDeviceListModel::TDeviceListModel(devices::TDeviceTable& table, QObject* parent)
    : QAbstractTableModel(parent), FTable(table) {
  // The rows present now are taken before registering; later changes arrive through the observer
  // methods.
  TakeRows();
  FTable.AddObserver(this);
}

TDeviceListModel::~TDeviceListModel() {
  FTable.RemoveObserver(this);
}

int TDeviceListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TDeviceListModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // The plan's column comes last, at index kDeviceColumnCount.
  return devices::kDeviceColumnCount + (FPlan ? 1 : 0);
}

// Removing or adding a plan changes the column count inside the matching begin and end calls;
// replacing a plan, or setting none over none, only stores it. Every cell is then reported
// changed, since any one may show a different value.
void TDeviceListModel::SetPlan(std::optional<TGridPlan> plan) {
  const int planned = devices::kDeviceColumnCount;
  if (FPlan && !plan) {
    beginRemoveColumns(QModelIndex(), planned, planned);
    FPlan.reset();
    endRemoveColumns();
  } else if (!FPlan && plan) {
    beginInsertColumns(QModelIndex(), planned, planned);
    FPlan = std::move(plan);
    endInsertColumns();
  } else {
    FPlan = std::move(plan);
  }
  // rowCount and columnCount are read after the change, so the range includes or leaves out the
  // plan column.
  if (!FRows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The plan is looked up by the row's MAC text. The planned column shows the plan's text as display
// and tip, and is coloured only for a change; any other column shows the planned cell text in the
// plan colour.
QVariant TDeviceListModel::PlanData(const devices::TDeviceRow& row, int column, int role) const {
  const TGridPlanRow* planned =
      FPlan ? FPlan->Of(row.AsString(devices::TField::MACAddress)) : nullptr;
  if (column == devices::kDeviceColumnCount) {
    if (!planned) return {};
    // A long reason is cut in its cell; the tip says it whole.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return Utf8Text(planned->Planned);
    if (role == Qt::BackgroundRole && planned->Change) return QBrush(PlanColour());
    return {};
  }
  if (!planned) return {};
  const devices::TField field = devices::kDeviceColumns[static_cast<std::size_t>(column)].Field;
  const auto cell = planned->Cells.find(field);
  if (cell == planned->Cells.end()) return {};
  if (role == Qt::DisplayRole) return Utf8Text(cell->second);
  if (role == Qt::BackgroundRole) return QBrush(PlanColour());
  return {};
}

// The planned column always belongs to the plan, even for a row it does not name, which then shows
// empty; a device column belongs to it only when the plan has a cell for that field.
bool TDeviceListModel::PlanShows(const devices::TDeviceRow& row, int column) const {
  if (!FPlan) return false;
  if (column == devices::kDeviceColumnCount) return true;
  const TGridPlanRow* planned = FPlan->Of(row.AsString(devices::TField::MACAddress));
  return planned &&
         planned->Cells.count(devices::kDeviceColumns[static_cast<std::size_t>(column)].Field) > 0;
}

QVariant TDeviceListModel::data(const QModelIndex& index, int role) const {
  // An index out of range or with a parent gives an empty value.
  if (!index.isValid() || index.parent().isValid() || index.row() >= rowCount() ||
      index.column() >= columnCount()) {
    return {};
  }
  const devices::TDeviceRow& row = *FRows[static_cast<std::size_t>(index.row())];
  // A planned change is not yet the controller's: its cell says so in words and
  // colour instead of the state it has.
  if (PlanShows(row, index.column())) {
    // All other roles are empty here, so a planned cell shows no DHCP check mark, conflict colour
    // or icon.
    return role == Qt::DisplayRole || role == Qt::BackgroundRole || role == Qt::ToolTipRole
               ? PlanData(row, index.column(), role)
               : QVariant();
  }
  const devices::TField field =
      devices::kDeviceColumns[static_cast<std::size_t>(index.column())].Field;
  const std::string address = row.AsString(devices::TField::IpAdr);
  const std::string mac = row.AsString(devices::TField::MACAddress);
  const bool shared = FTable.Conflicts().InConflict(address);
  const bool claimed = FTable.Conflicts().MacInConflict(mac);
  // Only the clashing field's own cell is marked, yet the tip below shows on every cell of the
  // row.
  const bool marked = (shared && field == devices::TField::IpAdr) ||
                      (claimed && field == devices::TField::MACAddress);
  switch (role) {
    case Qt::DisplayRole:
      // The flag is drawn as a check mark; a word beside it would say the same twice.
      if (field == devices::TField::DHCP) return {};
      return Utf8Text(row.AsString(field));
    case Qt::CheckStateRole:
      // A null DHCP value shows no box at all instead of an unchecked one.
      if (field != devices::TField::DHCP || row.IsNull(field)) return {};
      return static_cast<int>(row.AsBoolean(field) ? Qt::Checked : Qt::Unchecked);
    case Qt::BackgroundRole:
      // Only IP and MAC cells are ever marked, so the purple never hides a State colour.
      if (marked) return QBrush(kConflictColour);
      if (field != devices::TField::State) return {};
      return StateBackground(row.AsString(field));
    case Qt::ForegroundRole:
      if (!marked) return {};
      return QBrush(Qt::white);
    case Qt::DecorationRole:
      // Icons need a widget application; a model under a plain one shows the colour alone.
      if (!marked || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return {};
      }
      return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case Qt::ToolTipRole:
      if (!shared && !claimed) return {};
      return ConflictTip(FTable.Conflicts(), address, mac);
    default:
      return {};
  }
}

QVariant TDeviceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) {
    // Vertical headers fall back to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (section < 0 || section >= columnCount()) return {};
  switch (role) {
    case Qt::DisplayRole: {
      if (section == devices::kDeviceColumnCount) return QString(kPlannedTitle);
      const std::string_view title =
          devices::kDeviceColumns[static_cast<std::size_t>(section)].Title;
      // Column titles are taken as Latin-1 bytes.
      return QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size()));
    }
    case Qt::FontRole: {
      QFont font;
      font.setBold(true);
      return font;
    }
    default:
      return {};
  }
}

// The pointer goes in at the table's own index, so FRows keeps matching table positions, between
// Qt's begin and end insert calls.
void TDeviceListModel::AfterInsert(std::size_t row) {
  const int at = static_cast<int>(row);
  beginInsertRows(QModelIndex(), at, at);
  FRows.insert(FRows.begin() + at, &FTable.Row(row));
  endInsertRows();
}

void TDeviceListModel::AfterPost(std::size_t row) {
  const int at = static_cast<int>(row);
  // The whole row is reported changed; TDeviceFilterModel, being dynamic, judges the row again on
  // this signal.
  emit dataChanged(index(at, 0), index(at, columnCount() - 1));
}

void TDeviceListModel::BeforeDelete(std::size_t row) {
  const int at = static_cast<int>(row);
  // This call is left open here; AfterDelete erases the pointer and closes it, so the two must
  // come in pairs.
  beginRemoveRows(QModelIndex(), at, at);
}

void TDeviceListModel::AfterDelete(std::size_t row) {
  FRows.erase(FRows.begin() + static_cast<std::ptrdiff_t>(row));
  endRemoveRows();
}

void TDeviceListModel::AfterReset() {
  // Every pointer is taken again inside one reset.
  beginResetModel();
  TakeRows();
  endResetModel();
}

void TDeviceListModel::TakeRows() {
  FRows.clear();
  FRows.reserve(FTable.RecordCount());
  // The pointers point into FTable's rows, in table order.
  for (std::size_t i = 0; i < FTable.RecordCount(); ++i) FRows.push_back(&FTable.Row(i));
}

}  // namespace trelvix::gui

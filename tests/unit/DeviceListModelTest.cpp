#include "devices/DeviceListModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QFont>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStringList>

#include <optional>

#include "support/XPortTextCases.h"

namespace trelvix::devices {
namespace {

// The tester reports through warnings; each one becomes a test failure.
QStringList gWarnings;
void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtDebugMsg && type != QtInfoMsg) gWarnings << text;
}

void AddRow(TDeviceTable& table, const char* ip, const char* state = "Ok") {
  table.Append();
  table.SetString(TField::IpAdr, ip);
  table.SetInteger(TField::IpDword, IpDwordOf(ip));
  table.SetString(TField::State, state);
  table.Post();
}

class DeviceListModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gWarnings.clear();
    FPrevious = qInstallMessageHandler(CollectWarning);
  }
  void TearDown() override {
    qInstallMessageHandler(FPrevious);
    EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join('\n').toStdString();
  }

  QVariant Cell(int row, TDeviceColumn column, int role = Qt::DisplayRole) const {
    return Model.data(Model.index(row, static_cast<int>(column)), role);
  }
  QStringList Addresses() const {
    QStringList shown;
    for (int row = 0; row < Model.rowCount(); ++row) {
      shown << Cell(row, TDeviceColumn::IpAdr).toString();
    }
    return shown;
  }

  TDeviceTable Table;
  TDeviceListModel Model{Table};

 private:
  QtMessageHandler FPrevious = nullptr;
};

TEST_F(DeviceListModelTest, StaysConsistentWhileTheTableChanges) {
  QAbstractItemModelTester tester(&Model, QAbstractItemModelTester::FailureReportingMode::Warning);
  for (const char* ip : {"10.0.0.5", "192.168.1.20", "192.168.1.7", "172.16.0.1"}) {
    AddRow(Table, ip);
  }
  EXPECT_EQ(Addresses(), QStringList({"10.0.0.5", "192.168.1.20", "192.168.1.7", "172.16.0.1"}));

  // A view's hold on a row behind a deleted one must follow it up.
  const QPersistentModelIndex held = Model.index(2, 0);
  ASSERT_TRUE(Table.Locate("192.168.1.20"));
  Table.Delete();
  EXPECT_EQ(held.row(), 1);
  EXPECT_EQ(held.data().toString(), "192.168.1.7");

  ASSERT_TRUE(Table.Locate("172.16.0.1"));
  Table.Delete();  // the last row
  Table.SortByIpDword();
  EXPECT_EQ(Addresses(), QStringList({"192.168.1.7", "10.0.0.5"}));

  Table.First();
  Table.SetString(TField::IpAdr, "192.168.1.8");
  Table.Post();
  EXPECT_EQ(Addresses(), QStringList({"192.168.1.8", "10.0.0.5"}));

  Table.Empty();
  EXPECT_EQ(Model.rowCount(), 0);
  AddRow(Table, "10.0.0.9");
  EXPECT_EQ(Addresses(), QStringList({"10.0.0.9"}));
}

TEST_F(DeviceListModelTest, SignalsNameTheRowsThatChanged) {
  AddRow(Table, "10.0.0.1");
  QSignalSpy inserted(&Model, &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(&Model, &QAbstractItemModel::dataChanged);
  QSignalSpy removed(&Model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy reset(&Model, &QAbstractItemModel::modelReset);

  Table.Append();
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted[0][1].toInt(), 1);
  EXPECT_EQ(inserted[0][2].toInt(), 1);
  Table.SetString(TField::IpAdr, "10.0.0.2");
  EXPECT_EQ(changed.count(), 0) << "a row is shown anew when it is posted";
  Table.Post();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), Model.index(1, 0));
  EXPECT_EQ(changed[0][1].value<QModelIndex>(), Model.index(1, kDeviceColumnCount - 1));
  EXPECT_EQ(Cell(1, TDeviceColumn::IpAdr).toString(), "10.0.0.2");

  Table.First();
  Table.Delete();
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed[0][1].toInt(), 0);
  Table.SortByIpDword();
  Table.Empty();
  EXPECT_EQ(reset.count(), 2);
}

TEST_F(DeviceListModelTest, ColumnsTitlesAndWidths) {
  const struct {
    TField field;
    const char* title;
    int width;
  } expected[] = {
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
  };
  ASSERT_EQ(Model.columnCount(), static_cast<int>(std::size(expected)));
  for (int column = 0; column < Model.columnCount(); ++column) {
    const auto& e = expected[column];
    SCOPED_TRACE(e.title);
    EXPECT_EQ(kDeviceColumns[column].Field, e.field);
    EXPECT_EQ(kDeviceColumns[column].DefaultWidth, e.width);
    EXPECT_EQ(Model.headerData(column, Qt::Horizontal).toString(), e.title);
    EXPECT_TRUE(Model.headerData(column, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
  }
}

TEST_F(DeviceListModelTest, CellsShowTheirFieldsAndNullAsNothing) {
  Table.Append();
  Table.SetString(TField::IpAdr, "10.0.0.1");
  Table.SetString(TField::Errormsg, "Invalid params: PORT");
  Table.SetInteger(TField::LocalPort, 10001);
  Table.Post();
  EXPECT_EQ(Cell(0, TDeviceColumn::IpAdr).toString(), "10.0.0.1");
  EXPECT_EQ(Cell(0, TDeviceColumn::Errormsg).toString(), "Invalid params: PORT");
  EXPECT_EQ(Cell(0, TDeviceColumn::LocalPort).toString(), "10001");
  Table.Clear(TField::LocalPort);
  Table.Post();
  EXPECT_EQ(Cell(0, TDeviceColumn::LocalPort).toString(), "");
  EXPECT_FALSE(Model.flags(Model.index(0, 0)).testFlag(Qt::ItemIsEditable));
}

TEST(DeviceListModelText, XPortTextBytesShowAsTheirCharacters) {
  testing::TSteppedCore core;
  TDeviceListModel model(core.table);
  const auto& cases = testing::XPortTextCases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    testing::AnswerSearch(core, cases[i], "192.168.1." + std::to_string(20 + i),
                          static_cast<std::uint8_t>(i));
  }
  ASSERT_EQ(model.rowCount(), static_cast<int>(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Why);
    const int row = static_cast<int>(i);
    const auto cell = [&](TDeviceColumn column) {
      return model.data(model.index(row, static_cast<int>(column)), Qt::DisplayRole).toString();
    };
    EXPECT_EQ(cell(TDeviceColumn::Type), QString::fromUtf8(cases[i].Type));
    EXPECT_EQ(cell(TDeviceColumn::ExtVersion), QString::fromUtf8(cases[i].ExtVersion));
    EXPECT_FALSE(cell(TDeviceColumn::Type).contains(QChar::ReplacementCharacter));
  }
}

TEST_F(DeviceListModelTest, DhcpIsACheckStateOrNothing) {
  const struct {
    std::optional<bool> dhcp;
    QVariant check;
  } cases[] = {{std::nullopt, QVariant()},
               {true, QVariant(static_cast<int>(Qt::Checked))},
               {false, QVariant(static_cast<int>(Qt::Unchecked))}};
  Table.Append();
  for (const auto& c : cases) {
    if (c.dhcp) {
      Table.SetBoolean(TField::DHCP, *c.dhcp);
    } else {
      Table.Clear(TField::DHCP);
    }
    Table.Post();
    EXPECT_EQ(Cell(0, TDeviceColumn::DHCP, Qt::CheckStateRole), c.check);
    EXPECT_FALSE(Cell(0, TDeviceColumn::DHCP).isValid()) << "no text beside the check mark";
  }
  EXPECT_FALSE(Cell(0, TDeviceColumn::IpAdr, Qt::CheckStateRole).isValid());
}

TEST_F(DeviceListModelTest, StateColoursOnlyTheStateColumn) {
  const struct {
    const char* state;
    std::optional<QColor> colour;
  } cases[] = {{"Ok", QColor(0, 128, 0)},    {"Unreachable", QColor(255, 140, 0)},
               {"Error", QColor(255, 0, 0)}, {"", std::nullopt},
               {"ok", std::nullopt},         {"Unknown", std::nullopt}};
  for (const auto& c : cases) AddRow(Table, "10.0.0.1", c.state);
  for (int row = 0; row < Model.rowCount(); ++row) {
    const auto& c = cases[row];
    SCOPED_TRACE(c.state);
    const QVariant background = Cell(row, TDeviceColumn::State, Qt::BackgroundRole);
    ASSERT_EQ(background.isValid(), c.colour.has_value());
    if (c.colour) {
      EXPECT_EQ(background.value<QBrush>().color(), *c.colour);
    }
    EXPECT_FALSE(Cell(row, TDeviceColumn::IpAdr, Qt::BackgroundRole).isValid());
  }
}

TEST_F(DeviceListModelTest, ShowsRowsThatWereThereAndLetsGoOfTheTable) {
  TDeviceTable table;
  AddRow(table, "10.0.0.1");
  AddRow(table, "10.0.0.2");
  {
    TDeviceListModel model(table);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(1, 0).data().toString(), "10.0.0.2");
  }
  AddRow(table, "10.0.0.3");  // no model left to tell
  EXPECT_EQ(table.RecordCount(), 3u);
}

}  // namespace
}  // namespace trelvix::devices

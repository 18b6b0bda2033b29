/*
 * Checks TDeviceListModel, the Qt item model built over a TDeviceTable. Its rows and signals
 * follow the table's cursor operations, and each column shows one field under its own title. The
 * display, check-state, background and tooltip roles carry field values, the DHCP flag, State
 * colours and shared-address marks. The fixture sends Qt warnings into a list that fails the test
 * at teardown, which makes QAbstractItemModelTester's findings count as failures. Table is
 * declared before Model, so the model is built on a constructed table and destroyed before it.
 */
#include "gui/DeviceListModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QFont>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/RowBuilder.h"
#include "support/XPortTextCases.h"

namespace trelvix::gui {
namespace {

// The tester reports through warnings; each one becomes a test failure.
QStringList gWarnings;
// Keeps warnings, criticals and fatals; debug and info output passes without failing the test.
void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtDebugMsg && type != QtInfoMsg) gWarnings << text;
}

using testing::Row;

class DeviceListModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gWarnings.clear();
    // The previous handler is saved so that TearDown can restore it, and each test starts with an
    // empty list.
    FPrevious = qInstallMessageHandler(CollectWarning);
  }
  void TearDown() override {
    qInstallMessageHandler(FPrevious);
    EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join('\n').toStdString();
  }

  QVariant Cell(int row, devices::TDeviceColumn column, int role = Qt::DisplayRole) const {
    return Model.data(Model.index(row, static_cast<int>(column)), role);
  }
  QStringList Addresses() const {
    QStringList shown;
    for (int row = 0; row < Model.rowCount(); ++row) {
      shown << Cell(row, devices::TDeviceColumn::IpAdr).toString();
    }
    return shown;
  }

  devices::TDeviceTable Table;
  TDeviceListModel Model{Table};

 private:
  QtMessageHandler FPrevious = nullptr;
};

TEST_F(DeviceListModelTest, StaysConsistentWhileTheTableChanges) {
  // The tester re-checks the model's consistency on every signal the table causes, and reports
  // what it finds as warnings.
  QAbstractItemModelTester tester(&Model, QAbstractItemModelTester::FailureReportingMode::Warning);
  for (const char* ip : {"10.0.0.5", "192.168.1.20", "192.168.1.7", "172.16.0.1"}) {
    Row().Ip(ip).AppendTo(Table);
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
  Table.SetString(devices::TField::IpAdr, "192.168.1.8");
  Table.Post();
  EXPECT_EQ(Addresses(), QStringList({"192.168.1.8", "10.0.0.5"}));

  Table.Empty();
  EXPECT_EQ(Model.rowCount(), 0);
  Row().Ip("10.0.0.9").AppendTo(Table);
  EXPECT_EQ(Addresses(), QStringList({"10.0.0.9"}));
}

TEST_F(DeviceListModelTest, SignalsNameTheRowsThatChanged) {
  Row().Ip("10.0.0.1").AppendTo(Table);
  QSignalSpy inserted(&Model, &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(&Model, &QAbstractItemModel::dataChanged);
  QSignalSpy removed(&Model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy reset(&Model, &QAbstractItemModel::modelReset);

  // rowsInserted carries (parent, first, last); appending to a one-row table inserts row 1 only,
  // so first and last are both 1.
  Table.Append();
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted[0][1].toInt(), 1);
  EXPECT_EQ(inserted[0][2].toInt(), 1);
  // The edit raises no dataChanged until Post. Post then covers row 1 from column 0 to the last
  // column.
  Table.SetString(devices::TField::IpAdr, "10.0.0.2");
  EXPECT_EQ(changed.count(), 0) << "a row is shown anew when it is posted";
  Table.Post();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), Model.index(1, 0));
  EXPECT_EQ(changed[0][1].value<QModelIndex>(), Model.index(1, devices::kDeviceColumnCount - 1));
  EXPECT_EQ(Cell(1, devices::TDeviceColumn::IpAdr).toString(), "10.0.0.2");

  Table.First();
  Table.Delete();
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed[0][1].toInt(), 0);
  // Sort and Empty each end in one modelReset, so two are counted, while Delete raised rowsRemoved
  // for row 0.
  Table.SortByIpDword();
  Table.Empty();
  EXPECT_EQ(reset.count(), 2);
}

// The grid shows every column of the shared list, each with a title a reader
// can tell from the others, and each with the value of its own field: one row
// holds a different value in every field, so a column showing another field
// shows the wrong value.
TEST_F(DeviceListModelTest, EachColumnShowsItsOwnFieldUnderItsOwnTitle) {
  ASSERT_EQ(Model.columnCount(), static_cast<int>(devices::kDeviceColumns.size()));
  Table.Append();
  // Every field gets a value no other field holds: text fN, integer 1000 + N, the single byte N,
  // and true for booleans. A column showing the wrong field then shows a wrong value.
  for (std::size_t i = 0; i < devices::kFieldCount; ++i) {
    const auto field = static_cast<devices::TField>(i);
    switch (devices::FieldDef(field).Type) {
      case devices::TFieldType::Text:
        Table.SetString(field, "f" + std::to_string(i));
        break;
      case devices::TFieldType::Integer:
        Table.SetInteger(field, 1000 + static_cast<std::int32_t>(i));
        break;
      case devices::TFieldType::Boolean:
        Table.SetBoolean(field, true);
        break;
      case devices::TFieldType::Bytes:
        Table.SetBytes(field, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)});
        break;
    }
  }
  Table.Post();

  std::set<QString> titles;
  std::set<devices::TField> fields;
  for (int column = 0; column < Model.columnCount(); ++column) {
    // Columns follow kDeviceColumns order, and the two sets catch any two columns that share a
    // title or a field.
    const devices::TDeviceColumnDef& def = devices::kDeviceColumns[static_cast<size_t>(column)];
    const QString title = Model.headerData(column, Qt::Horizontal).toString();
    SCOPED_TRACE(title.toStdString());
    EXPECT_EQ(title.toStdString(), def.Title);
    EXPECT_FALSE(title.trimmed().isEmpty());
    EXPECT_TRUE(titles.insert(title).second) << "another column has this title";
    EXPECT_TRUE(fields.insert(def.Field).second) << "another column shows this field";
    EXPECT_TRUE(Model.headerData(column, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

    const QModelIndex cell = Model.index(0, column);
    // Boolean fields show only as a check mark in CheckStateRole. Every other cell must show
    // exactly the table's display text for the single row.
    if (devices::FieldDef(def.Field).Type == devices::TFieldType::Boolean) {
      EXPECT_EQ(cell.data(Qt::CheckStateRole), QVariant(static_cast<int>(Qt::Checked)));
    } else {
      EXPECT_EQ(cell.data().toString().toStdString(), Table.AsString(def.Field));
      EXPECT_FALSE(cell.data().toString().isEmpty());
    }
  }
}

TEST_F(DeviceListModelTest, CellsShowTheirFieldsAndNullAsNothing) {
  Row().Ip("10.0.0.1").Errormsg("Invalid params: PORT").LocalPort(10001).AppendTo(Table);
  EXPECT_EQ(Cell(0, devices::TDeviceColumn::IpAdr).toString(), "10.0.0.1");
  EXPECT_EQ(Cell(0, devices::TDeviceColumn::Errormsg).toString(), "Invalid params: PORT");
  EXPECT_EQ(Cell(0, devices::TDeviceColumn::LocalPort).toString(), "10001");
  // A cleared field is null and shows as empty text rather than 0. No cell is editable.
  Table.Clear(devices::TField::LocalPort);
  Table.Post();
  EXPECT_EQ(Cell(0, devices::TDeviceColumn::LocalPort).toString(), "");
  EXPECT_FALSE(Model.flags(Model.index(0, 0)).testFlag(Qt::ItemIsEditable));
}

TEST(DeviceListModelText, XPortTextBytesShowAsTheirCharacters) {
  // One AnswerSearch per text case, from 192.168.1.(20 + i), gives each case its own row in case
  // order.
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
    const auto cell = [&](devices::TDeviceColumn column) {
      return model.data(model.index(row, static_cast<int>(column)), Qt::DisplayRole).toString();
    };
    EXPECT_EQ(cell(devices::TDeviceColumn::Type), QString::fromUtf8(cases[i].Type));
    EXPECT_EQ(cell(devices::TDeviceColumn::ExtVersion), QString::fromUtf8(cases[i].ExtVersion));
    // A replacement character would mean the bytes went through a failed UTF-8 decode.
    EXPECT_FALSE(cell(devices::TDeviceColumn::Type).contains(QChar::ReplacementCharacter));
  }
}

TEST_F(DeviceListModelTest, DhcpIsACheckStateOrNothing) {
  // One row goes through null, true and false in that order, with a Post each time. Null gives no
  // check state at all, rather than Unchecked.
  const struct {
    std::optional<bool> dhcp;
    QVariant check;
  } cases[] = {{std::nullopt, QVariant()},
               {true, QVariant(static_cast<int>(Qt::Checked))},
               {false, QVariant(static_cast<int>(Qt::Unchecked))}};
  Table.Append();
  for (const auto& c : cases) {
    if (c.dhcp) {
      Table.SetBoolean(devices::TField::DHCP, *c.dhcp);
    } else {
      Table.Clear(devices::TField::DHCP);
    }
    Table.Post();
    EXPECT_EQ(Cell(0, devices::TDeviceColumn::DHCP, Qt::CheckStateRole), c.check);
    EXPECT_FALSE(Cell(0, devices::TDeviceColumn::DHCP).isValid())
        << "no text beside the check mark";
  }
  EXPECT_FALSE(Cell(0, devices::TDeviceColumn::IpAdr, Qt::CheckStateRole).isValid());
}

TEST_F(DeviceListModelTest, StateColoursOnlyTheStateColumn) {
  const struct {
    const char* state;
    std::optional<QColor> colour;
  } cases[] = {{"Ok", QColor(0, 128, 0)},    {"Unreachable", QColor(255, 140, 0)},
               {"Error", QColor(255, 0, 0)}, {"", std::nullopt},
               {"ok", std::nullopt},         {"Unknown", std::nullopt}};
  for (const auto& c : cases) Row().Ip("10.0.0.1").State(c.state).AppendTo(Table);
  for (int row = 0; row < Model.rowCount(); ++row) {
    const auto& c = cases[row];
    SCOPED_TRACE(c.state);
    const QVariant background = Cell(row, devices::TDeviceColumn::State, Qt::BackgroundRole);
    ASSERT_EQ(background.isValid(), c.colour.has_value());
    if (c.colour) {
      EXPECT_EQ(background.value<QBrush>().color(), *c.colour);
    }
    EXPECT_FALSE(Cell(row, devices::TDeviceColumn::IpAdr, Qt::BackgroundRole).isValid());
  }
}

TEST_F(DeviceListModelTest, MarksTheAddressCellOfASharedAddressAndNamesEveryHolder) {
  Table.Conflicts().NoteController("10.0.0.5", "00-20-4A-00-00-05", "10.0.0.1",
                                   "02-00-00-00-00-01");
  Table.Conflicts().NoteController("10.0.0.5", "00-20-4A-00-00-07", "10.0.0.1",
                                   "02-00-00-00-00-01");
  Table.Conflicts().NoteController("10.0.0.1", "00-50-C2-00-00-01", "10.0.0.1",
                                   "02-00-00-00-00-01");
  Table.Conflicts().NoteController("10.0.0.9", "00-20-4A-00-00-09", "10.0.0.1",
                                   "02-00-00-00-00-01");
  Row().Ip("10.0.0.5").State("Ok").Mac("00-20-4A-00-00-05").AppendTo(Table);
  Row().Ip("10.0.0.1").State("Ok").Mac("00-50-C2-00-00-01").AppendTo(Table);
  Row().Ip("10.0.0.9").State("Ok").Mac("00-20-4A-00-00-09").AppendTo(Table);
  const struct {
    const char* tip;  // empty: the row is not marked
  } cases[] = {
      {"IP address 10.0.0.5 is used by more than one device:\n00-20-4A-00-00-05\n"
       "00-20-4A-00-00-07"},
      {"IP address 10.0.0.1 is used by more than one device:\n02-00-00-00-00-01 (this PC)\n"
       "00-50-C2-00-00-01"},
      {""}};
  for (int row = 0; row < Model.rowCount(); ++row) {
    const bool marked = *cases[row].tip != '\0';
    SCOPED_TRACE(row);
    const QVariant background = Cell(row, devices::TDeviceColumn::IpAdr, Qt::BackgroundRole);
    ASSERT_EQ(background.isValid(), marked);
    if (marked) {
      const QColor colour = background.value<QBrush>().color();
      // The shared-address colour must differ from all three State colours, and the State cell
      // keeps its own green.
      for (const QColor state : {QColor(0, 128, 0), QColor(255, 140, 0), QColor(255, 0, 0)}) {
        EXPECT_NE(colour, state) << "a shared address must not look like a State";
      }
      EXPECT_EQ(
          Cell(row, devices::TDeviceColumn::State, Qt::BackgroundRole).value<QBrush>().color(),
          QColor(0, 128, 0))
          << "the State colour stays";
    }
    // The tooltip listing every holder appears on both the address column and the Version column,
    // and an unmarked row has an empty tooltip.
    for (const auto column : {devices::TDeviceColumn::IpAdr, devices::TDeviceColumn::Version}) {
      EXPECT_EQ(Cell(row, column, Qt::ToolTipRole).toString().toStdString(), cases[row].tip);
    }
    EXPECT_EQ(Cell(row, devices::TDeviceColumn::IpAdr).toString(),
              QString::fromLatin1(row == 0   ? "10.0.0.5"
                                  : row == 1 ? "10.0.0.1"
                                             : "10.0.0.9"))
        << "the address itself is shown as it was";
  }
}

TEST_F(DeviceListModelTest, ShowsRowsThatWereThereAndLetsGoOfTheTable) {
  devices::TDeviceTable table;
  Row().Ip("10.0.0.1").AppendTo(table);
  Row().Ip("10.0.0.2").AppendTo(table);
  {
    // A model built on a table that already has rows shows them at once. It is destroyed at the
    // closing brace.
    TDeviceListModel model(table);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(1, 0).data().toString(), "10.0.0.2");
  }
  // The append after the model's destruction must still work on the table alone.
  Row().Ip("10.0.0.3").AppendTo(table);  // no model left to tell
  EXPECT_EQ(table.RecordCount(), 3u);
}

}  // namespace
}  // namespace trelvix::gui

/*
 * Checks that GridText renders a Qt item model as tab-separated text. The header labels come
 * first, then one line per row, each ending in a newline.
 */
#include "gui/GridText.h"

#include <gtest/gtest.h>

#include <QStandardItemModel>

namespace trelvix::gui {
namespace {

TEST(GridTextTest, HeadersThenEachRowAsShown) {
  QStandardItemModel model(2, 3);
  model.setHorizontalHeaderLabels({"IP address", "Type", "Name"});
  const char* cells[2][3] = {{"192.168.1.10", "XPort", "north"}, {"192.168.1.11", "WMX-OS", ""}};
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 3; ++column)
      model.setItem(row, column, new QStandardItem(cells[row][column]));
  // The empty Name cell still yields its tab, so every line keeps three columns.
  EXPECT_EQ(GridText(model),
            "IP address\tType\tName\n192.168.1.10\tXPort\tnorth\n192.168.1.11\tWMX-OS\t\n");
}

TEST(GridTextTest, AnEmptyGridIsItsHeaders) {
  QStandardItemModel model(0, 2);
  model.setHorizontalHeaderLabels({"IP address", "Type"});
  EXPECT_EQ(GridText(model), "IP address\tType\n");
}

}  // namespace
}  // namespace trelvix::gui

#include "gui/FieldTexts.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

namespace trelvix::gui {
namespace {

// Named fields of every kind a person reads, in the order they were made; a
// spin box's own line edit is not a field of its own, and neither is an
// unnamed or hidden one.
TEST(FieldTextsTest, NamedVisibleFieldsInTheOrderTheyWereMade) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* network = new QLineEdit("192.168.1.255");
  network->setObjectName("ED_Network");
  auto* port = new QSpinBox;
  port->setObjectName("SE_Localport");
  port->setRange(0, 65535);
  port->setValue(10001);
  auto* protocol = new QComboBox;
  protocol->setObjectName("CB_ethProtocol");
  protocol->addItems({"UDP", "TCP Server"});
  protocol->setCurrentIndex(1);
  auto* unnamed = new QLineEdit("not listed");
  auto* hidden = new QLineEdit("not shown");
  hidden->setObjectName("ED_Hidden");
  hidden->setVisible(false);
  for (QWidget* w : std::initializer_list<QWidget*>{network, port, protocol, unnamed, hidden})
    layout->addWidget(w);

  EXPECT_EQ(FieldTexts(window).toStdString(),
            "ED_Network\t192.168.1.255\nSE_Localport\t10001\nCB_ethProtocol\tTCP Server\n");
}

}  // namespace
}  // namespace trelvix::gui

// Which editor controls show and take input for a row: a row that holds no
// settings offers none, and an XPort row never shows a protocol beside its
// remote port, not even while a search is still filling it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "gui/IpAddressEdit.h"
#include "gui/ParameterEditor.h"
#include "support/RowBuilder.h"
#include "support/ScriptedPrompt.h"

namespace trelvix::gui {
namespace {

class EditorState : public ::testing::Test {
 protected:
  devices::TDeviceTable table;
  program::TMainState state;
  testing::TScriptedPrompt prompt;
  TParameterEditor editor{table, state, prompt};

  void SetUp() override { editor.FormCreate(); }

  std::vector<QWidget*> Inputs() const {
    return {editor.CB_Dhcp,       editor.ED_IpAdr,      editor.ED_NetMask,
            editor.ED_Gateway,    editor.ED_RemoteHost, editor.SE_Localport,
            editor.CB_RemotePort, editor.ED_HostName,   editor.CB_ethProtocol};
  }
};

TEST_F(EditorState, AnErrorRowShowsItsErrorAndOffersNothingToEdit) {
  testing::Row()
      .Ip("10.0.0.6")
      .StoredIp("10.0.0.6")
      .State("Ok")
      .Type("WMX-200")
      .LocalPort(10001)
      .Hostname("press-6")
      .EthProtocol(1)
      .AloneIn(table);
  testing::Row()
      .Ip("10.0.0.44")
      .State("Error")
      .Type("WMX-200")
      .Mac("00-50-C2-00-00-44")
      .Errormsg("Locked: unlock at the panel")
      .AppendTo(table);
  ASSERT_EQ(table.AsString(devices::TField::State), "Error");

  for (QWidget* input : Inputs()) {
    EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
  }
  EXPECT_FALSE(editor.LB_Error->isHidden());
  EXPECT_EQ(editor.LB_Error->text(), "Controller error: Locked: unlock at the panel");
  EXPECT_EQ(editor.SE_Localport->text().trimmed(), "") << "no port 0 the controller never gave";
  EXPECT_TRUE(editor.CB_ethProtocol->isHidden()) << "no UDP the controller never gave";
  EXPECT_FALSE(editor.Editable());
  EXPECT_FALSE(state.Changed);

  table.MoveTo(0);
  for (QWidget* input : Inputs()) {
    if (input == editor.CB_RemotePort) continue;  // hidden for a WMX-OS row
    EXPECT_TRUE(input->isEnabled()) << input->objectName().toStdString();
  }
  EXPECT_TRUE(editor.LB_Error->isHidden());
  EXPECT_EQ(editor.SE_Localport->text(), "10001");
  EXPECT_FALSE(editor.CB_ethProtocol->isHidden());
  EXPECT_EQ(editor.CB_ethProtocol->currentText(), "TCP Server");
  EXPECT_TRUE(editor.Editable());

  // DHCP on keeps the fixed address fields disabled after an error row, as ever.
  testing::Row().Ip("10.0.0.8").State("Ok").Type("X5").Dhcp(true).EthProtocol(-1).AppendTo(table);
  table.MoveTo(1);
  table.MoveTo(2);
  EXPECT_TRUE(editor.CB_Dhcp->isEnabled());
  EXPECT_FALSE(editor.ED_IpAdr->isEnabled());
  EXPECT_TRUE(editor.ED_RemoteHost->isEnabled());
}

TEST_F(EditorState, AnXPortRowShowsTheRemotePortAndNeverTheProtocol) {
  // As a search lists an XPort before its setup record is read: no protocol value yet.
  testing::Row().Ip("10.0.0.6").State("Ok").Type("WMX-200").EthProtocol(2).AloneIn(table);
  ASSERT_FALSE(editor.CB_ethProtocol->isHidden());
  testing::Row().Ip("10.0.0.5").State("Ok").Type("X5").AppendTo(table);
  EXPECT_FALSE(editor.CB_RemotePort->isHidden());
  EXPECT_TRUE(editor.CB_ethProtocol->isHidden());
  EXPECT_TRUE(editor.LB_ethProtocol->isHidden());
  EXPECT_FALSE(editor.EthProtocolVisible()) << "so the XPort write carries no protocol";
  EXPECT_EQ(editor.CB_ethProtocol->currentText(), "UDP");
}

}  // namespace
}  // namespace trelvix::gui

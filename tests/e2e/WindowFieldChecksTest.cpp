// The window writes only what the technician typed and saw: an address typed
// in part, a value the controller reported that is no address, and a field
// whose check was never left, are each refused by Apply however it is given,
// with the field's message, and nothing reaches the wire.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "devices/ApplyCommand.h"
#include "devices/EditorFieldChecks.h"
#include "devices/HostNameRule.h"
#include "e2e/SimControllers.h"
#include "e2e/WindowOnSegment.h"
#include "gui/FindMacDlg.h"
#include "gui/IpAddressEdit.h"
#include "gui/MainFrm.h"
#include "gui/ParameterEditor.h"
#include "support/CommandOutput.h"
#include "support/ModalDriver.h"
#include "support/QtPump.h"
#include "support/SimWire.h"

namespace trelvix::testing {
namespace {

using gui::TMainFrm;
using V = std::vector<std::string>;

// A WMX-OS controller at a host number that reports its netmask as a bare number.
std::string WmxWithMask255(int host) {
  const std::string h = std::to_string(host);
  return R"({"family":"wmxos","ip":"{prefix}.)" + h + R"(","mac":"00-50-C2-00-00-)" + h +
         R"(","config":{"ID":"WMX-200","VERS":"2.1.4","PORT":10001,"IPADDR":"{prefix}.)" + h +
         R"(","MASK":255,"GATEWAY":"{prefix}.1","HOST":"0.0.0.0","HOSTNAME":"press-)" + h +
         R"(","DHCP":0,"ETHPROT":0}})";
}

// Alt+A as the keyboard gives it: to the control that has the focus in the
// window in front (a box that was shown may have taken the activation along).
void PressAltA(TMainFrm& w) {
  QApplication::setActiveWindow(&w);
  PumpUntil([&w] { return w.isActiveWindow(); }, 2000);
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : &w, Qt::Key_A, Qt::AltModifier);
}

// The ways a person gives Apply once the button is enabled.
struct TApplyWay {
  const char* Name;
  std::function<void(TWindowOnSegment&)> Give;
};

const TApplyWay kApplyWays[] = {
    {"click", [](TWindowOnSegment& app) { app.Click(app.Window().BT_Apply); }},
    {"Alt+A", [](TWindowOnSegment& app) { PressAltA(app.Window()); }},
    {"Space on the button",
     [](TWindowOnSegment& app) { app.Key(app.Window().BT_Apply, Qt::Key_Space); }},
};

// Whatever way Apply is given, an address typed in part is refused with a
// message that names the field, and no record is written.
TEST(WindowFieldChecks, APartlyTypedAddressIsRefusedAndNothingIsSent) {
  auto hosts = Segment({XPort(20), XPort(21)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  const std::string refused = Displayed(
      "IP-Address: \"192.168\" is not a complete address. Please enter four numbers from 0 to "
      "255, separated by points!");

  app.ClickRow(1);
  app.TypeInto(w.Editor->ED_IpAdr, "192.168");
  for (const TApplyWay& way : kApplyWays) {
    SCOPED_TRACE(way.Name);
    app.Boxes.Seen.clear();
    app.Boxes.Answers = {true, true};
    ASSERT_TRUE(w.BT_Apply->isEnabled());
    way.Give(app);
    ASSERT_TRUE(app.WaitDone());
    EXPECT_EQ(app.Boxes.Texts(), V{refused});
    EXPECT_EQ(w.Editor->ED_IpAdr->text().toStdString(), "192.168") << "the typed value stays";
  }
  EXPECT_TRUE(RecordZeroWrites(*segment).empty());
  EXPECT_EQ(app.Addresses(), Hosts(p, {20, 21}));
}

// Apply by its mnemonic leaves no field, so it runs the checks itself: a local
// port below 1024 and a host name that breaks the rules are refused, typed and
// never left.
TEST(WindowFieldChecks, AltAOnAFieldNotLeftRunsItsCheck) {
  auto hosts = Segment({XPort(20), Wmx(40)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();

  const struct {
    const char* Name;
    int Row;
    QWidget* Field;
    const char* Typed;
    std::string Shown;
  } cases[] = {
      {"local port", 0, w.Editor->SE_Localport, "80", devices::kLocalPortRange},
      {"host name", 1, w.Editor->ED_HostName, "Bad Name_#", devices::kHostNameIllegal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    app.ClickRow(c.Row);
    app.Boxes.Seen.clear();
    app.Boxes.Answers = {true, true, true};
    QTest::mouseClick(c.Field, Qt::LeftButton, {}, QPoint(4, c.Field->height() / 2));
    c.Field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(c.Field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(c.Field, c.Typed);
    app.Glance();
    ASSERT_TRUE(w.BT_Apply->isEnabled());
    PressAltA(w);
    ASSERT_TRUE(app.WaitDone());
    ASSERT_FALSE(app.Boxes.Seen.empty());
    EXPECT_EQ(app.Boxes.Texts().front(), Displayed(c.Shown));
    for (const auto& text : app.Boxes.Texts()) {
      EXPECT_EQ(text.find("Apply new Network configuration"), std::string::npos)
          << "no confirmation after a refusal";
    }
  }
  EXPECT_TRUE(RecordZeroWrites(*segment).empty());
  EXPECT_TRUE(Requests(*segment, "writecfg").empty());
}

// A netmask the controller reported as a bare number is shown as what it is,
// not as an address made from it; Apply sends nothing until it is replaced.
TEST(WindowFieldChecks, AReportedValueThatIsNoAddressMustBeReplacedBeforeApply) {
  auto hosts = Segment({XPort(20), WmxWithMask255(40)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();

  app.ClickRow(1);
  gui::TIpAddressEdit* mask = w.Editor->ED_NetMask;
  EXPECT_EQ(mask->text().toStdString(), "");
  EXPECT_EQ(mask->placeholderText().toStdString(), "(not an address: 255)");

  app.TypeInto(w.Editor->SE_Localport, "10002");
  app.Boxes.Answers = {true, true};
  app.Click(w.BT_Apply);
  ASSERT_TRUE(app.WaitDone());
  EXPECT_EQ(app.Boxes.Texts(),
            V{Displayed("Netmask: the controller reported \"255\", which is not an address. "
                        "Please enter the address to write!")});
  EXPECT_TRUE(Requests(*segment, "writecfg").empty());

  // Replaced, the write carries what the technician typed and nothing made up.
  app.TypeInto(mask, "255.255.0.0");
  app.Boxes.Seen.clear();
  app.Boxes.Answers = {true};
  app.Click(w.BT_Apply);
  ASSERT_TRUE(app.WaitDone());
  ASSERT_FALSE(app.Boxes.Seen.empty());
  EXPECT_EQ(app.Boxes.Texts().front(),
            Displayed("Apply new Network configuration to " + p +
                      ".40 (00-50-C2-00-00-40)\n\rNew IP-Address: " + p + ".40"));
  const auto writes = Requests(*segment, "writecfg");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0]["params"]["MASK"], "255.255.0.0");
  EXPECT_EQ(writes[0]["params"]["GATEWAY"], p + ".1");
  EXPECT_EQ(writes[0]["params"]["PORT"], 10002);
}

// A host name the program suggested but did not send goes back to what the
// technician had.
TEST(WindowFieldChecks, ASuggestedHostNameNotSentIsTakenBack) {
  auto hosts = Segment({XPort(20), Wmx(40)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();

  app.ClickRow(1);
  app.TypeInto(w.Editor->ED_HostName, "wmx-panel");
  app.Boxes.Answers = {true, false};  // take the suggestion, then cancel
  app.Click(w.BT_Apply);
  ASSERT_TRUE(app.WaitDone());
  ASSERT_EQ(app.Boxes.Seen.size(), 2u);
  EXPECT_EQ(app.Boxes.Texts()[0], Displayed(devices::kApplyM4));
  EXPECT_EQ(w.Editor->ED_HostName->text().toStdString(), "wmx-panel");
  EXPECT_TRUE(Requests(*segment, "writecfg").empty());
  EXPECT_TRUE(w.BT_Apply->isEnabled()) << "the change waits in the editor";
}

// The temporary-address dialog takes no address typed in part: its prefix
// alone is refused, the dialog stays open and the ARP cache is untouched.
TEST(WindowFieldChecks, TheTemporaryAddressDialogRefusesThePrefixAlone) {
  auto hosts = Segment({XPort(20)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();

  bool stayedOpen = false;
  WhenModal(w.FindMacDlg(), [&] {
    gui::TFindMacDlg* dialog = w.FindMacDlg();
    EXPECT_EQ(dialog->ED_IpAdr->text().toStdString(), p + ".");
    dialog->ED_IpAdr->setFocus();
    QTest::keyClick(dialog->ED_IpAdr, Qt::Key_Return);
    stayedOpen = dialog->isVisible();
    dialog->reject();
  });
  app.ChooseMenu(w.MenuSearch, "FindMACAddress1");
  ASSERT_TRUE(app.WaitDone());
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(app.Boxes.Texts(),
            V{Displayed("Temp. IP-Address: \"" + p +
                        ".\" is not a complete address. Please enter four numbers from 0 to 255, "
                        "separated by points!")});
  const std::string neighbours =
      CommandOutput("ip -n " + segment->PcNamespace() + " -4 neigh show dev eth0");
  EXPECT_EQ(neighbours.find("PERMANENT"), std::string::npos) << neighbours;
}

}  // namespace
}  // namespace trelvix::testing

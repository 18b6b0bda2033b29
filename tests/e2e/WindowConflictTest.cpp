// Two devices at one address, as a technician meets it in the window: the
// grid marks the address and names every MAC address there, the status line
// counts the shared addresses, and Apply and Factory Defaults send nothing to
// an address whose device is not known.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <string>
#include <vector>

#include "devices/AddressConflicts.h"
#include "devices/DeviceColumns.h"
#include "e2e/SimControllers.h"
#include "e2e/WindowOnSegment.h"
#include "gui/FindMacDlg.h"
#include "gui/IpAddressEdit.h"
#include "gui/MainFrm.h"
#include "gui/ParameterEditor.h"
#include "support/CommandOutput.h"
#include "support/ModalDriver.h"
#include "support/SimWire.h"

namespace trelvix::testing {
namespace {

using gui::TMainFrm;
using V = std::vector<std::string>;

// An XPort controller at a host number with a MAC address of its own choosing.
std::string XPortWithMac(int host, const std::string& mac) {
  std::string c = XPort(host);
  const std::string given = "00-20-4A-00-00-" + std::to_string(host);
  c.replace(c.find(given), given.size(), mac);
  return c;
}

// Everything every simulator of the segment received.
std::size_t Heard(const TNetnsSegment& segment, int sims) {
  std::size_t n = 0;
  for (int i = 0; i < sims; ++i) n += Received(segment, i).size();
  return n;
}

bool Purple(const QColor& c) {
  return c.red() > 100 && c.blue() > 100 && c.green() < 60;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(WindowAddressConflict, TwoControllersAtOneAddressAreMarkedNamedAndNotWrittenTo) {
  // The second controller at .50 sits in a namespace of its own, as on a plant
  // where one address was given twice.
  std::vector<TControllerHost> hosts = Segment({XPort(20), XPort(50), Wmx(60)});
  hosts.push_back(Segment({XPortWithMac(50, "00-20-4A-00-00-51")}).front());
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();

  ASSERT_EQ(app.Addresses(), Hosts(p, {20, 50, 60})) << "still one row per XPort address";
  EXPECT_EQ(app.StatusLine(), devices::ConflictStatusText(1));
  EXPECT_EQ(app.StatusLine(), "Address conflict: 1 IP address is used by more than one device.");

  // Row 0 is selected and painted as such; rows 1 and 2 show their own colours.
  const std::string tip = app.ToolTipAt(1, 0);
  EXPECT_TRUE(Contains(tip, "IP address " + p + ".50 is used by more than one device")) << tip;
  EXPECT_TRUE(Contains(tip, "00-20-4A-00-00-50")) << tip;
  EXPECT_TRUE(Contains(tip, "00-20-4A-00-00-51")) << tip;
  EXPECT_TRUE(Purple(app.CellColour(1, 0))) << app.CellColour(1, 0).name().toStdString();
  EXPECT_EQ(app.ToolTipAt(2, 0), "") << "the address no one else has";
  EXPECT_FALSE(Purple(app.CellColour(2, 0)));
  EXPECT_FALSE(Purple(app.CellColour(1, 1))) << "the State cell keeps the State colour";

  // Apply and Factory Defaults on the shared address: a message, and nothing on the wire.
  app.ClickRow(1);
  ASSERT_EQ(w.Editor->ED_IpAdr->text().toStdString(), p + ".50");
  const std::size_t heard = Heard(*segment, 2);
  app.TypeInto(w.Editor->SE_Localport, "10002");
  ASSERT_TRUE(w.BT_Apply->isEnabled());
  app.Click(w.BT_Apply);
  app.Glance();
  app.ChooseMenu(w.MenuSpecial, "FactoryDefaults1");
  ASSERT_TRUE(app.WaitDone());
  ASSERT_EQ(app.Boxes.Seen.size(), 2u) << "one message for each command";
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string& text = app.Boxes.Seen[i].Text;
    EXPECT_TRUE(Contains(text, "The IP address " + p + ".50 is used by more than one device"))
        << text;
    EXPECT_TRUE(Contains(text, "00-20-4A-00-00-50, 00-20-4A-00-00-51") ||
                Contains(text, "00-20-4A-00-00-51, 00-20-4A-00-00-50"))
        << text;
    EXPECT_TRUE(Contains(text, "Nothing was sent.")) << text;
    EXPECT_TRUE(Contains(text, "Assign temp. IP-Address")) << text;
  }
  EXPECT_TRUE(Contains(app.Boxes.Seen[0].Text, "would get the new settings"));
  EXPECT_TRUE(Contains(app.Boxes.Seen[1].Text, "would be reset to factory defaults"));
  EXPECT_EQ(Heard(*segment, 2), heard) << "neither controller was written to";
  EXPECT_EQ(app.Addresses(), Hosts(p, {20, 50, 60}));
}

// A stranger at .5 answers the XPort queries with the MAC address of the
// XPort at .21: both rows are marked at their MAC address, the status line
// counts the MAC, and neither row can be written to until it is resolved.
TEST(WindowAddressConflict, AMacAnsweringFromTwoAddressesIsMarkedAndNotWrittenTo) {
  std::vector<TControllerHost> hosts = Segment({XPort(21), XPort(30)});
  hosts.push_back(Segment({XPortWithMac(5, "00-20-4A-00-00-21")}).front());
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  const int macColumn = static_cast<int>(devices::TDeviceColumn::MACAddress);

  ASSERT_EQ(app.Addresses(), Hosts(p, {5, 21, 30}));
  EXPECT_EQ(app.StatusLine(), devices::MacConflictStatusText(1));
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    const std::string tip = app.ToolTipAt(row, 0);
    EXPECT_TRUE(Contains(tip, "MAC address 00-20-4A-00-00-21 answers from more than one IP "
                              "address"))
        << tip;
    EXPECT_TRUE(Contains(tip, p + ".5") && Contains(tip, p + ".21")) << tip;
    EXPECT_TRUE(Purple(app.CellColour(row, macColumn)));
    EXPECT_FALSE(Purple(app.CellColour(row, 0))) << "the address itself is not shared";
  }
  EXPECT_EQ(app.ToolTipAt(2, 0), "");
  EXPECT_FALSE(Purple(app.CellColour(2, macColumn)));

  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    app.Boxes.Seen.clear();
    app.ClickRow(row);
    const std::size_t heard = Heard(*segment, 2);
    app.TypeInto(w.Editor->SE_Localport, "10002");
    ASSERT_TRUE(w.BT_Apply->isEnabled());
    app.Click(w.BT_Apply);
    app.Glance();
    app.ChooseMenu(w.MenuSpecial, "FactoryDefaults1");
    ASSERT_TRUE(app.WaitDone());
    ASSERT_EQ(app.Boxes.Seen.size(), 2u) << "one message for each command";
    for (const auto& box : app.Boxes.Seen) {
      EXPECT_TRUE(Contains(box.Text, "The MAC address 00-20-4A-00-00-21 answers from more than "
                                     "one IP address"))
          << box.Text;
      EXPECT_TRUE(Contains(box.Text, "Nothing was sent.")) << box.Text;
    }
    EXPECT_EQ(Heard(*segment, 2), heard) << "neither host was written to";
  }
}

TEST(WindowAddressConflict, AControllerAtThePcsOwnAddressIsMarkedAndNamesThisPc) {
  // It answers by broadcast from the PC's address, as does the other one: a
  // unicast to the PC would reach whichever holder of its address ARP found first.
  const std::string directed = R"(,"knobs":{"reply":"directed"})";
  std::string atPc = Wmx(10, directed);
  for (std::size_t at; (at = atPc.find("{prefix}.10\"")) != std::string::npos;) {
    atPc.replace(at, 12, "{prefix}.1\"");
  }
  std::vector<TControllerHost> hosts = Segment({atPc, Wmx(60, directed)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  ASSERT_TRUE(segment->AcceptOwnAddressesFromTheWire());
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();

  ASSERT_EQ(app.Addresses(), Hosts(p, {1, 60}));
  EXPECT_EQ(app.StatusLine(), devices::ConflictStatusText(1));
  app.ClickRow(1);
  const std::string tip = app.ToolTipAt(0, 0);
  EXPECT_TRUE(Contains(tip, "00-50-C2-00-00-10")) << tip;
  EXPECT_TRUE(Contains(tip, " (this PC)")) << tip;
  EXPECT_TRUE(Purple(app.CellColour(0, 0)));
  EXPECT_EQ(app.ToolTipAt(1, 0), "");

  app.ClickRow(0);
  const std::size_t heard = Received(*segment).size();
  app.ChooseMenu(w.MenuSpecial, "FactoryDefaults1");
  ASSERT_TRUE(app.WaitDone());
  ASSERT_EQ(app.Boxes.Seen.size(), 1u);
  EXPECT_TRUE(Contains(app.Boxes.Seen[0].Text, "would be reset to factory defaults"))
      << app.Boxes.Seen[0].Text;
  EXPECT_EQ(Received(*segment).size(), heard) << "no reset was sent";
}

TEST(WindowAddressConflict, ANewAddressAnotherControllerAnswersFromIsAskedAboutByName) {
  // One namespace plays both, so that the PC's queries to .60 after the write
  // reach the XPort: between two hosts, which one gets them is the ARP's choice.
  auto hosts = Segment({XPort(20), Wmx(60)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  ASSERT_EQ(app.Addresses(), Hosts(p, {20, 60}));
  EXPECT_EQ(app.StatusLine(), "") << "nothing conflicts on this segment";
  EXPECT_EQ(app.ToolTipAt(1, 0), "");

  const std::string question =
      Displayed("The IP address " + p +
                ".60 is already used by the controller 00-50-C2-00-00-60 "
                "(WMX-200).\n\rTwo devices with one IP address cannot both be reached.\n\rIf you "
                "want to apply it all the same click \"OK\"");
  app.ClickRow(0);
  app.TypeInto(w.Editor->ED_IpAdr, p + ".60");

  // Cancelled: nothing is written and the change waits in the editor.
  app.Boxes.Answers = {false};
  app.Click(w.BT_Apply);
  ASSERT_TRUE(app.WaitDone());
  EXPECT_EQ(app.Boxes.Texts(), V{question});
  EXPECT_TRUE(RecordZeroWrites(*segment).empty());
  EXPECT_TRUE(w.BT_Apply->isEnabled());

  // Confirmed: the usual confirmation follows, the record carries the address asked for, and
  // the search after the write finds the two controllers the technician chose to put there.
  app.Boxes.Seen.clear();
  app.Boxes.Answers = {true, true};
  app.Click(w.BT_Apply);
  ASSERT_TRUE(app.WaitDone());
  EXPECT_EQ(app.Boxes.Texts(), (V{question, Displayed("Apply new Network configuration to " + p +
                                                      ".20 (00-20-4A-00-00-20)\n\rNew "
                                                      "IP-Address: " + p + ".60")}));
  const auto writes = RecordZeroWrites(*segment);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].substr(4, 4), AddressBytes(p + ".60"));
  EXPECT_EQ(app.Addresses(), Hosts(p, {60, 60}));
  const std::string tip = app.ToolTipAt(1, 0);
  EXPECT_TRUE(Contains(tip, "00-20-4A-00-00-20") && Contains(tip, "00-50-C2-00-00-60")) << tip;
  EXPECT_TRUE(Purple(app.CellColour(1, 0)));
}

// The temporary address is an address too: one that a listed controller
// answers from is asked about, naming that controller, before the ARP cache
// is touched.
TEST(WindowAddressConflict, ATemporaryAddressInUseIsAskedAboutFirst) {
  TControllerHost foreign;
  foreign.Mac = "00:20:4a:aa:bb:09";
  foreign.Address = "{foreign}.9/24";
  foreign.SimConfig =
      R"({"controllers":[{"family":"xport","ip":"{foreign}.9","mac":"00-20-4A-AA-BB-09",)"
      R"("type":"X5"}]})";
  std::vector<TControllerHost> hosts = Segment({Wmx(40)});
  hosts.push_back(foreign);
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  ASSERT_EQ(app.Addresses().size(), 2u);
  const auto permanent = [&] {
    return CommandOutput("ip -n " + segment->PcNamespace() + " -4 neigh show nud permanent");
  };
  const std::size_t heard = Heard(*segment, 2);
  const std::string question = Displayed(
      "The IP address " + p + ".40 is already used by the controller 00-50-C2-00-00-40 " +
      "(WMX-200).\n\rTwo devices with one IP address cannot both be reached.\n\rIf you want to " +
      "assign it to 00-20-4A-AA-BB-09 all the same click \"OK\"");

  app.Boxes.Answers = {false};
  bool stayedOpen = false;
  WhenModal(w.FindMacDlg(), [&] {
    gui::TFindMacDlg* dialog = w.FindMacDlg();
    dialog->ED_Mac->clear();
    dialog->ED_Mac->setCursorPosition(0);
    QTest::keyClicks(dialog->ED_Mac, "00-20-4a-aa-bb-09");
    QTest::keyClick(dialog->ED_IpAdr, Qt::Key_End);
    QTest::keyClicks(dialog->ED_IpAdr, "40");
    QTest::mouseClick(dialog->Button2, Qt::LeftButton);
    stayedOpen = dialog->isVisible();
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
  });
  app.ChooseMenu(w.MenuSearch, "FindMACAddress1");
  EXPECT_TRUE(stayedOpen) << "a Cancel leaves the dialog for another address";
  EXPECT_EQ(app.Boxes.Texts(), V{question});
  EXPECT_EQ(permanent(), "");
  app.Glance();
  EXPECT_EQ(Heard(*segment, 2), heard) << "nothing on the wire, no search";
}

}  // namespace
}  // namespace trelvix::testing

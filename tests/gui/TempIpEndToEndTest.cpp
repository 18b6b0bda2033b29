// The whole program on a segment: an XPort controller outside the PC's
// subnet is given a temporary address through the menu, is found there,
// takes a new address by Apply, and the program leaves no entry behind.
#include <gtest/gtest.h>
#include <net/if.h>

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>

#include "devices/HelperArpCache.h"
#include "devices/TcpPortOneConnector.h"
#include "gui/FindMacDlg.h"
#include "gui/IpAddressEdit.h"
#include "gui/MainFrm.h"
#include "gui/ParameterEditor.h"
#include "support/CommandOutput.h"
#include "support/ModalDriver.h"
#include "support/NetnsSegment.h"
#include "support/QtPump.h"
#include "support/ScriptedPrompt.h"
#include "support/ShellSeams.h"

namespace trelvix::gui {
namespace {

using devices::TField;
using testing::TNetnsSegment;

// What iproute2 lists on the PC side's eth0; "proto 84" marks the program's entries.
std::string Neighbours(const TNetnsSegment& segment) {
  // Runs iproute2 against the PC's namespace from outside it; "-d" adds the proto field that the
  // checks below search for.
  return testing::CommandOutput("ip -n " + segment.PcNamespace() + " -4 -d neigh show dev eth0");
}

// The window counts as idle only when no search is busy and the grid has been enabled again; each
// PumpUntil below waits on this.
bool Idle(const TMainFrm& w) {
  return !w.State.Busy() && w.DG_DeviceList->isEnabled();
}

TEST(TempIpEndToEnd, AnUnreachableControllerIsReachedThroughItsTemporaryAddress) {
  testing::TControllerHost host;
  host.Mac = "00:20:4a:aa:bb:09";
  host.Address = "{foreign}.9/24";
  host.SimConfig =
      R"({"interface":"eth0","controllers":[{"family":"xport","ip":"{foreign}.9",)"
      R"("mac":"00-20-4A-AA-BB-09","type":"X5","version":"06.0A","extVersion":"V6.10.0.3"}]})";
  std::vector<testing::TControllerHost> hosts{host};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  // The controller sits outside the PC's subnet; .50 of the PC's prefix is the temporary address
  // and .51 the lasting one.
  const std::string foreign = segment->ForeignPrefix() + ".9";
  const std::string temporary = segment->Prefix() + ".50";
  const std::string lasting = segment->Prefix() + ".51";
  int index = 0;
  // The index is read inside the PC's namespace, where eth0 is the segment's interface, and the
  // fixed lister reports it as the only adapter.
  TNetnsSegment::RunIn(segment->PcNamespace(),
                       [&] { index = static_cast<int>(::if_nametoindex("eth0")); });

  // Stored settings are cleared so that nothing from an earlier run shapes the window.
  QSettings("ZEL", "Trelvix").clear();
  testing::TFixedLister lister;
  lister.Listing.Adapters = {
      testing::Adapter("eth0", index, segment->PcAddress(), segment->Netmask())};
  testing::TScriptedPrompt prompt;
  testing::TRecordingOpener opener;
  // A real ARP helper and connector, so the temporary entry really lands in the PC namespace's
  // neighbour table.
  devices::THelperArpCache arp(TRELVIX_ARP_PATH);
  devices::TTcpPortOneConnector connector;
  TMainFrmSeams seams;
  seams.Adapters = &lister;
  seams.Prompt = &prompt;
  seams.Opener = &opener;
  seams.Arp = &arp;
  seams.Connector = &connector;
  seams.ShowSplash = false;
  std::unique_ptr<TMainFrm> window;
  // The window is built inside the PC's namespace, so the sockets it opens belong to that
  // namespace.
  TNetnsSegment::RunIn(segment->PcNamespace(), [&] {
    window = std::make_unique<TMainFrm>(seams);
    window->show();
  });
  TMainFrm& w = *window;
  // Waits up to 60 s for the search at startup to finish before the rows are read.
  ASSERT_TRUE(testing::PumpUntil([&] { return Idle(w); }, 60000));
  ASSERT_TRUE(w.MD_XPort.Locate(foreign));
  EXPECT_EQ(w.MD_XPort.AsString(devices::TField::State), "Unreachable");
  w.Editor->ED_IpAdr->SetAddressText(lasting);
  w.Editor->ED_NetMask->SetAddressText(segment->Netmask());
  // Apply on an unreachable row does not proceed; it shows the message checked next.
  w.BT_ApplyClick();
  EXPECT_EQ(prompt.Shown.back(), "Device is unreachable, please assign temp. IP-Address first!");

  // The dialog takes the row's MAC and the adapter's prefix; the technician
  // types the last octet and presses Enter.
  testing::WhenModal(w.FindMacDlg(), [&] {
    gui::TFindMacDlg* dialog = w.FindMacDlg();
    EXPECT_EQ(dialog->MacText(), "00-20-4A-AA-BB-09");
    EXPECT_EQ(dialog->ED_IpAdr->text().toStdString(), segment->Prefix() + ".");
    dialog->ED_IpAdr->setFocus();
    // Moves the cursor to the end without selecting, so "50" follows the prefix and its dot,
    // giving the temporary address.
    dialog->ED_IpAdr->end(false);
    QTest::keyClicks(dialog->ED_IpAdr, "50");
    QTest::keyClick(dialog->ED_IpAdr, Qt::Key_Return);
    // A dialog still open after Enter is rejected, so the modal loop returns and the test reports
    // the shown messages instead of hanging.
    if (dialog->isVisible()) {
      std::string shown;
      for (const auto& text : prompt.Shown) shown += text + "\n";
      ADD_FAILURE() << "the dialog stayed open; messages:\n" << shown;
      dialog->reject();
    }
  });
  // Opens the dialog that WhenModal above drives, inside the PC's namespace, so the neighbour
  // entry is made there.
  TNetnsSegment::RunIn(segment->PcNamespace(), [&] { w.FindMACAddress1Click(); });
  EXPECT_NE(Neighbours(*segment).find(temporary + " lladdr 00:20:4a:aa:bb:09 PERMANENT proto 84"),
            std::string::npos)
      << Neighbours(*segment);

  // Once the controller answers at its temporary address, its row replaces the one at the foreign
  // address.
  ASSERT_TRUE(testing::PumpUntil([&] { return Idle(w) && w.MD_XPort.Contains(temporary); }, 60000));
  ASSERT_TRUE(w.MD_XPort.Locate(temporary));
  EXPECT_EQ(w.MD_XPort.AsString(devices::TField::State), "Ok");
  EXPECT_EQ(w.MD_XPort.AsString(devices::TField::MACAddress), "00-20-4A-AA-BB-09");
  EXPECT_FALSE(w.MD_XPort.Contains(foreign));

  // Apply reaches it: it takes a lasting address in the PC's subnet.
  w.Editor->ED_IpAdr->SetAddressText(lasting);
  prompt.Shown.clear();
  // One true answer for each question Apply asks before it sends the new configuration.
  prompt.Answers = {true, true};
  w.BT_ApplyClick();
  EXPECT_EQ(prompt.Shown.back(),
            "Apply new Network configuration to " + temporary +
                " (00-20-4A-AA-BB-09)\n\rNew IP-Address: " + lasting);
  // On failure, the row count, the status, the simulator's record and the neighbour table are
  // streamed into the message.
  ASSERT_TRUE(testing::PumpUntil([&] { return Idle(w) && w.MD_XPort.Contains(lasting); }, 60000))
      << "rows: " << w.MD_XPort.RecordCount() << ", status: " << w.StatusText() << [&] {
           std::string all;
           for (auto& l : segment->SimRecord(0)) all += l + "\n";
           return all + Neighbours(*segment);
         }();
  ASSERT_TRUE(w.MD_XPort.Locate(lasting));
  EXPECT_EQ(w.MD_XPort.AsString(devices::TField::State), "Ok");

  // The window is destroyed inside the PC's namespace; the check after it expects every "proto 84"
  // entry to be gone.
  TNetnsSegment::RunIn(segment->PcNamespace(), [&] { window.reset(); });
  EXPECT_EQ(Neighbours(*segment).find("proto 84"), std::string::npos) << Neighbours(*segment);
}

}  // namespace
}  // namespace trelvix::gui

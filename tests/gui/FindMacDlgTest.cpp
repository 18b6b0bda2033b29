// The temporary IP dialog as the technician uses it: the MAC field's mask,
// the address the dialog opens with, and Find, Enter, Cancel and Escape.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "gui/FindMacDlg.h"
#include "gui/IpAddressEdit.h"
#include "net/IpText.h"
#include "support/ModalDriver.h"
#include "support/RecordingArp.h"
#include "support/ScriptedPrompt.h"

namespace trelvix::gui {
namespace {

using testing::TRecordingArp;
using testing::TRecordingConnector;
using testing::TScriptedPrompt;

// Builds the dialog over one adapter and recording ARP, connector and prompt objects, so each test
// can read back which cache calls, connections and messages the dialog produced.
class FindMacDialog : public ::testing::Test {
 protected:
  // Adapter index 4 is what appears as "flush 4" and "add 4" below; tests change IpAdr, NetMask
  // and Network after construction and the dialog follows them, so it reads the adapter when shown
  // rather than at construction.
  program::TAdapterChoice adapter{4, "192.168.1.10", "255.255.255.0", "192.168.1.255",
                                  "02-00-00-00-00-04"};
  TRecordingArp arp;
  TRecordingConnector connector;
  TScriptedPrompt prompt;
  // Declared after the objects it is given, because members are constructed in declaration order.
  TFindMacDlg dialog{adapter, arp, connector, prompt};

  // Runs the dialog modally; act works on it once it is up.
  int Exec(const std::function<void()>& act) {
    // act is copied into the callback; if it leaves the dialog open, the failure is recorded and
    // done(-1) ends exec, so the test cannot hang and the returned -1 matches neither Accepted nor
    // Rejected.
    testing::WhenModal(&dialog, [&, act] {
      act();
      if (dialog.isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        dialog.done(-1);
      }
    });
    // exec runs its own event loop until act or the fallback closes the dialog.
    return dialog.exec();
  }
};

TEST_F(FindMacDialog, TheMacFieldKeepsSeventeenCharactersInUpperCase) {
  EXPECT_EQ(dialog.windowTitle(), "Find MAC-Address");
  EXPECT_EQ(dialog.size(), QSize(314, 157));
  // An empty field reads as 17 characters: blanks with hyphens at positions 2, 5, 8, 11 and 14,
  // room for six two-character pairs.
  EXPECT_EQ(dialog.MacText(), std::string(17, ' ')
                                  .replace(2, 1, "-")
                                  .replace(5, 1, "-")
                                  .replace(8, 1, "-")
                                  .replace(11, 1, "-")
                                  .replace(14, 1, "-"));
  // Typed is fed key by key; Text is what MacText returns afterwards; Valid is whether
  // ParseMacAddress accepts that text. Typed hyphens fall on the mask's own, lower case comes out
  // upper, a 'g' is let in but fails the parser, and the three digits past the twelfth are
  // dropped.
  struct TCase {
    QString Typed;
    std::string Text;
    bool Valid;
  };
  const std::vector<TCase> cases = {
      {"00204a123456", "00-20-4A-12-34-56", true},
      {"00-20-4a-12-34-56", "00-20-4A-12-34-56", true},
      {"aabbccddeeff", "AA-BB-CC-DD-EE-FF", true},
      {"00204a1234", "00-20-4A-12-34-  ", false},     // the last pair left blank
      {"00204g123456", "00-20-4G-12-34-56", false},   // a letter outside A to F
      {"0020 4a123456", "00-20- 4-A1-23-45", false},  // a typed blank leaves its place empty
      {"00204a123456789", "00-20-4A-12-34-56", true},
  };
  for (const TCase& c : cases) {
    // Clearing and putting the cursor at 0 makes each case start in the first position, not after
    // the previous case's text.
    dialog.ED_Mac->clear();
    dialog.ED_Mac->setCursorPosition(0);
    QTest::keyClicks(dialog.ED_Mac, c.Typed);
    EXPECT_EQ(dialog.MacText(), c.Text) << c.Typed.toStdString();
    EXPECT_EQ(arp::ParseMacAddress(dialog.MacText()).has_value(), c.Valid) << c.Typed.toStdString();
  }
  // Text set from code is upper-cased just as typed text is.
  dialog.SetMacText("00-20-4a-aa-bb-09");
  EXPECT_EQ(dialog.MacText(), "00-20-4A-AA-BB-09");
}

TEST_F(FindMacDialog, OpensWithTheNetworksFirstThreeOctetsUnlessOneOfThemIsZero) {
  struct TCase {
    std::string NetMask, Network, Shown;
  };
  const std::vector<TCase> cases = {
      // The last part is left to be typed; it is not taken for 0.
      {"255.255.255.0", "192.168.1.255", "192.168.1."},
      {"255.255.255.0", "10.0.0.255", "10.1.2.3"},  // the previous value stays
      {"255.255.0.0", "172.16.255.255", "10.1.2.3"},
  };
  for (const TCase& c : cases) {
    adapter.NetMask = c.NetMask;
    adapter.Network = c.Network;
    dialog.ED_IpAdr->SetAddressText("10.1.2.3");
    dialog.show();
    EXPECT_EQ(dialog.ED_IpAdr->AddressText(), c.Shown) << c.Network;
    // Hidden again so the next case's show() fills the field anew.
    dialog.hide();
  }
}

// An address that is not whole, or that no controller can own, touches
// nothing: neither the ARP cache nor the network; the field gets the focus.
TEST_F(FindMacDialog, AnAddressThatCannotBeAssignedIsRefusedBeforeAnythingIsTouched) {
  // Each typed text must produce exactly this one message and nothing else.
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"192.168.1.",
       "Temp. IP-Address: \"192.168.1.\" is not a complete address. Please enter four numbers "
       "from 0 to 255, separated by points!"},
      {"192.168",
       "Temp. IP-Address: \"192.168\" is not a complete address. Please enter four numbers from "
       "0 to 255, separated by points!"},
      {"192.168.1.255",
       "Temp. IP-Address: 192.168.1.255 is the broadcast address of its subnet (netmask "
       "255.255.255.0). Please change it!"},
      {"192.168.1.2", "Temp. IP-Address: 192.168.1.2 is this PC's own address. Please change it!"},
      {"127.0.0.1", "Temp. IP-Address: 127.0.0.1 is a loopback address. Please change it!"},
  };
  adapter.IpAdr = "192.168.1.2";
  adapter.NetMask = "255.255.255.0";
  adapter.Network = "192.168.1.255";
  dialog.show();
  // A valid MAC, so only the address can be the reason for a refusal.
  dialog.SetMacText("00-20-4A-AA-BB-09");
  for (const auto& c : cases) {
    prompt.Shown.clear();
    dialog.ED_IpAdr->SetAddressText(c.typed);
    // Focus is moved away first, so the focus check below shows the dialog put it on the address
    // field.
    dialog.Button1->setFocus();
    dialog.Button2->click();
    EXPECT_EQ(prompt.Shown, std::vector<std::string>{c.shown});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.ED_IpAdr);
  }
  // All five refusals together left the cache and the network untouched.
  EXPECT_TRUE(arp.Calls.empty());
  EXPECT_TRUE(connector.Addresses.empty());
}

// Button1 and Escape in the MAC field both reject; running both through Exec makes a dialog that
// stays open fail the test.
TEST_F(FindMacDialog, CancelAndEscapeTouchNothing) {
  dialog.SetMacText("00-20-4A-AA-BB-09");
  EXPECT_EQ(Exec([&] { dialog.Button1->click(); }), QDialog::Rejected);
  EXPECT_EQ(Exec([&] { QTest::keyClick(dialog.ED_Mac, Qt::Key_Escape); }), QDialog::Rejected);
  EXPECT_TRUE(arp.Calls.empty());
  EXPECT_TRUE(connector.Addresses.empty());
  EXPECT_TRUE(prompt.Shown.empty());
  // The same dialog object is reused, so a closed dialog keeps its MAC text for the next run.
  EXPECT_EQ(dialog.MacText(), "00-20-4A-AA-BB-09") << "the fields keep their values";
}

// Return in either field runs Find and accepts: the cache of adapter 4 is flushed, the MAC is
// added for the typed address, and one connection goes to that address.
TEST_F(FindMacDialog, EnterInEitherFieldRunsFind) {
  dialog.SetMacText("00-20-4A-AA-BB-09");
  for (QWidget* field : std::vector<QWidget*>{dialog.ED_Mac, dialog.ED_IpAdr}) {
    // Cleared per field, so each field's run is checked on its own.
    arp.Calls.clear();
    connector.Addresses.clear();
    EXPECT_EQ(Exec([&] {
                dialog.ED_IpAdr->SetAddressText("192.168.1.50");
                QTest::keyClick(field, Qt::Key_Return);
              }),
              QDialog::Accepted)
        << field->objectName().toStdString();
    EXPECT_EQ(arp.Calls, (std::vector<std::string>{"flush 4", "add 4"}));
    EXPECT_EQ(connector.Addresses, std::vector<std::string>{"192.168.1.50"});
  }
  // The bytes added are those of the MAC text, pair by pair.
  ASSERT_FALSE(arp.Added.empty());
  EXPECT_EQ(arp.Added.back().Mac, (arp::TMacBytes{0x00, 0x20, 0x4A, 0xAA, 0xBB, 0x09}));
  // The busy cursor set for the work must be removed again after success.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
}

TEST_F(FindMacDialog, ATypedOctetAbove255IsRefusedSoTheShownAddressIsAssigned) {
  dialog.SetMacText("00-20-4A-AA-BB-09");
  EXPECT_EQ(Exec([&] {
              dialog.ED_IpAdr->clear();
              QTest::keyClicks(dialog.ED_IpAdr, "192.168.1.256");
              EXPECT_EQ(dialog.ED_IpAdr->text().toStdString(), "192.168.1.25");
              QTest::keyClick(dialog.ED_IpAdr, Qt::Key_Return);
            }),
            QDialog::Accepted);
  ASSERT_EQ(arp.Added.size(), 1u);
  // InetNtoa turns the stored address back into dotted text for comparison.
  EXPECT_EQ(net::InetNtoa(arp.Added[0].Address), "192.168.1.25");
  EXPECT_EQ(connector.Addresses, std::vector<std::string>{"192.168.1.25"});
}

// Two failures in turn: a MAC of only five pairs, refused after the cache was already flushed, and
// an add the ARP object answers with access denied. Each time the dialog stays open with its
// message and no connection is made.
TEST_F(FindMacDialog, AFailureKeepsTheDialogOpenWithItsMessage) {
  dialog.show();
  dialog.SetMacText("00-20-4A-AA-BB");
  dialog.ED_IpAdr->SetAddressText("192.168.1.50");
  dialog.Button1->setFocus();
  dialog.Button2->click();
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{"Invalid MAC address"});
  EXPECT_EQ(arp.Calls, std::vector<std::string>{"flush 4"}) << "the cache is emptied first";
  EXPECT_TRUE(dialog.isVisible());
  // For a bad MAC the focus goes to the MAC field.
  EXPECT_EQ(dialog.focusWidget(), dialog.ED_Mac);

  prompt.Shown.clear();
  dialog.SetMacText("00-20-4A-AA-BB-09");
  // AddAnswer makes the recording ARP's next add report access denied with this text.
  arp.AddAnswer = {arp::kArpAccessDenied, "Operation not permitted"};
  dialog.Button2->click();
  EXPECT_EQ(prompt.Shown,
            std::vector<std::string>{
                "Insufficient rights, please start Trelvix with administrator rights"});
  EXPECT_TRUE(dialog.isVisible());
  // Still open and not accepted, so exec's caller would see no success.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(connector.Addresses.empty());
  // The busy cursor is also removed after a failure.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace trelvix::gui

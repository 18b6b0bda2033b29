#include <gtest/gtest.h>

#include <optional>

#include "program/AdapterSelection.h"
#include "support/ScriptedPrompt.h"

namespace trelvix::program {
namespace {

using testing::TScriptedPrompt;

// Returns a copy of Listing on each call, so a test can change the listing between two selections.
class TFixedLister : public TAdapterLister {
 public:
  TAdapterListing Listing;
  TAdapterListing List() override { return Listing; }
};

// Counts its calls and keeps the rows it was offered; an empty Answer stands for a cancelled
// dialog.
class TScriptedChooser : public TAdapterChooser {
 public:
  std::optional<std::size_t> Answer;
  int Calls = 0;
  std::vector<TAdapterRow> Offered;
  std::optional<std::size_t> Choose(const std::vector<TAdapterRow>& rows) override {
    ++Calls;
    Offered = rows;
    return Answer;
  }
};

// Builds a six-byte hardware address whose last byte is the index, so the MAC text ends with the
// index in hex: index 2 gives "00-1A-2B-3C-4D-02".
TAdapterInfo Adapter(const std::string& name, int index, std::vector<TIpAddressEntry> entries) {
  TAdapterInfo a;
  a.Description = name;
  a.Address = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, static_cast<std::uint8_t>(index)};
  a.AddressLength = 6;
  a.Index = index;
  a.IpAddressList = std::move(entries);
  return a;
}

class AdapterSelection : public ::testing::Test {
 protected:
  TFixedLister lister;
  TScriptedPrompt prompt;
  TScriptedChooser chooser;
  TAdapterChoice choice;
};

TEST_F(AdapterSelection, SingleAddressIsTakenWithoutTheDialog) {
  lister.Listing.Adapters = {Adapter("eth0", 2, {{"192.168.1.20", "255.255.255.0"}})};
  ASSERT_TRUE(ExecuteAdapterSelection(lister, prompt, chooser, choice));
  EXPECT_EQ(chooser.Calls, 0);
  EXPECT_TRUE(prompt.Shown.empty());
  EXPECT_EQ(choice.AdapterIndex, 2);
  EXPECT_EQ(choice.IpAdr, "192.168.1.20");
  EXPECT_EQ(choice.NetMask, "255.255.255.0");
  EXPECT_EQ(choice.Network, "192.168.1.255");
  EXPECT_EQ(choice.MACAddress, "00-1A-2B-3C-4D-02");
}

TEST_F(AdapterSelection, TwoAddressesOfOneAdapterAskTheUser) {
  lister.Listing.Adapters = {
      Adapter("eth0", 3, {{"192.168.1.20", "255.255.0.0"}, {"0.0.0.0", "0.0.0.0"}})};
  chooser.Answer = 1;
  ASSERT_TRUE(ExecuteAdapterSelection(lister, prompt, chooser, choice));
  ASSERT_EQ(chooser.Offered.size(), 2u);
  EXPECT_EQ(chooser.Offered[0].Description, chooser.Offered[1].Description);
  EXPECT_EQ(chooser.Offered[0].MACAddress, chooser.Offered[1].MACAddress);
  EXPECT_EQ(choice.IpAdr, "0.0.0.0");
  EXPECT_EQ(choice.Network, "255.255.255.255");

  chooser.Answer = 0;  // OK without a click: the first row
  ASSERT_TRUE(ExecuteAdapterSelection(lister, prompt, chooser, choice));
  EXPECT_EQ(choice.Network, "192.168.255.255");
}

// Two adapters force the dialog. A cancel returns false, sets the index to -1 and clears Network
// even though it held text, and shows no message.
TEST_F(AdapterSelection, CancelLeavesIndexMinusOneAndNoNetwork) {
  lister.Listing.Adapters = {Adapter("eth0", 2, {{"10.0.0.1", "255.0.0.0"}}),
                             Adapter("eth1", 5, {{"192.168.1.20", "255.255.255.0"}})};
  choice.Network = "left over";
  chooser.Answer = std::nullopt;
  EXPECT_FALSE(ExecuteAdapterSelection(lister, prompt, chooser, choice));
  EXPECT_EQ(choice.AdapterIndex, -1);
  EXPECT_EQ(choice.Network, "");
  EXPECT_TRUE(prompt.Shown.empty());
}

TEST_F(AdapterSelection, NoAdapterShowsBothMessagesInOrder) {
  lister.Listing.Problem = true;
  EXPECT_FALSE(ExecuteAdapterSelection(lister, prompt, chooser, choice));
  EXPECT_EQ(prompt.Shown, (std::vector<std::string>{"Problem to find network adapter(s).",
                                                    "No network adapter(s) found."}));
  // The index starts at 0 in a fresh choice and stays there, so only a cancel writes -1.
  EXPECT_EQ(choice.AdapterIndex, 0) << "unchanged when nothing was found";
  EXPECT_EQ(chooser.Calls, 0);
}

}  // namespace
}  // namespace trelvix::program

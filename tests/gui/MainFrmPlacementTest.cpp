// The main window on a laptop screen, and placements saved under other
// monitor set-ups, with the screens ScreenTestMain.cpp gives the platform.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

#include <memory>

#include "gui/MainFrm.h"
#include "support/RecordingArp.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompt.h"
#include "support/ShellSeams.h"

namespace trelvix::gui {
namespace {

using testing::Adapter;

// One loopback adapter, so the window opens without asking for an adapter; the recording seams
// keep the real desktop, shell and ARP cache out of the test.
class MainWindowPlacement : public ::testing::Test {
 protected:
  testing::TFixedLister lister;
  testing::TScriptedPrompt prompt;
  testing::TRecordingOpener opener;
  testing::TRecordingHooks hooks;
  testing::TRecordingArp arp;
  testing::TRecordingConnector connector;
  std::unique_ptr<TMainFrm> window;

  void SetUp() override {
    // Clears the window's settings, so a first start really has no saved placement.
    QSettings("ZEL", "Trelvix").clear();
    lister.Listing.Adapters = {Adapter("lo", 1, "127.0.0.1", "255.0.0.0")};
    // The cases below are only meaningful on two screens with 1366x768 available on the first;
    // otherwise the test stops here.
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_EQ(Screen(0).size(), QSize(1366, 768)) << "the platform did not take the screens";
  }
  void TearDown() override { window.reset(); }

  static QRect Screen(int i) { return QGuiApplication::screens().at(i)->availableGeometry(); }

  TMainFrm& Open() {
    TMainFrmSeams seams;
    seams.Adapters = &lister;
    seams.Prompt = &prompt;
    seams.Opener = &opener;
    seams.Sequences = &hooks;
    seams.Arp = &arp;
    seams.Connector = &connector;
    seams.ShowSplash = false;
    seams.Port = "0";  // a free port: this process shares the host's loopback
    window = std::make_unique<TMainFrm>(seams);
    window->show();
    return *window;
  }

  // Leaves the window's placement in the settings as a run that ended there would.
  void SaveRunEndingAt(const QRect& client) {
    // Closing the window stores the placement it ended with; the next Open reads it back.
    Open().setGeometry(client);
    window->close();
    window.reset();
  }
};

// On a first start the default 964x596 window fits the 1366x768 screen, so it keeps its size, and
// the Apply button's global rectangle also lies on that screen.
TEST_F(MainWindowPlacement, FirstStartOnALaptopShowsTheWholeWindowAndApply) {
  TMainFrm& w = Open();
  EXPECT_TRUE(Screen(0).contains(w.frameGeometry())) << "frame reaches past the laptop's screen";
  EXPECT_EQ(w.size(), QSize(964, 596)) << "it fits, so it keeps its size";
  const QRect apply(w.BT_Apply->mapToGlobal(QPoint(0, 0)), w.BT_Apply->size());
  EXPECT_TRUE(Screen(0).contains(apply));
}

// For each saved client rectangle the window is reopened: it must lie wholly on the expected
// screen, keep the exact geometry only where it already fit, and never go below 600x350. The
// 1300x900 case is taller than the laptop's 768, so it must shrink.
TEST_F(MainWindowPlacement, SavedPlacementIsKeptWhereItFitsAndBroughtBackWhereItDoesNot) {
  const struct {
    const char* What;
    QRect Saved;
    int Screen;  // the screen the whole window is expected on
    bool Kept;
  } cases[] = {
      {"wholly on the monitor", {2000, 200, 964, 596}, 1, true},
      {"on the laptop, saved when a taller screen was there", {300, 500, 964, 596}, 0, false},
      {"on a third monitor that is gone: the primary screen", {3500, 200, 964, 596}, 0, false},
      {"spread over both, most on the monitor", {1000, 100, 964, 596}, 1, false},
      {"larger than the laptop, mostly on it", {10, 10, 1300, 900}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    SaveRunEndingAt(c.Saved);
    TMainFrm& w = Open();
    const QRect frame = w.frameGeometry();
    // The frame, title bar included, is checked rather than the client area.
    EXPECT_TRUE(Screen(c.Screen).contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    if (c.Kept) {
      EXPECT_EQ(w.geometry(), c.Saved);
    }
    EXPECT_GE(w.width(), 600);
    EXPECT_GE(w.height(), 350);
    // Destroyed before the next case saves its own placement.
    window.reset();
  }
}

}  // namespace
}  // namespace trelvix::gui

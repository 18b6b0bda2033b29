// The real window, with its real endpoint, prompt, ARP helper and port-1
// connector, running in the PC namespace of a segment against trelvix-sim, and
// the hands of the person who uses it: clicks and keys on its own widgets.
// Only the desktop opener records instead of starting a browser.
#pragma once

#include <QtCore/qnamespace.h>
#include <QColor>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/BoxWatcher.h"
#include "gui/OpenFileDialog.h"
#include "gui/SaveFileDialog.h"
#include "support/NetnsSegment.h"
#include "support/ShellSeams.h"

class QAbstractButton;
class QMenu;
class QWidget;

namespace trelvix::arp {
class TArpCache;
}  // namespace trelvix::arp

namespace trelvix::devices {
class TPortOneConnector;
}  // namespace trelvix::devices

namespace trelvix::gui {
class TIpAddressEdit;
class TMainFrm;
class TQtPrompt;
}  // namespace trelvix::gui

namespace trelvix::testing {

// The save dialog as the person answers it: the file and type they pick, or a cancel.
class TAnsweredSaveDialog : public gui::TSaveFileDialog {
 public:
  std::optional<gui::TSaveChoice> Answer;
  int Asked = 0;
  std::string Caption;  // of the last time it was asked
  std::optional<gui::TSaveChoice> AskSavePath(QWidget*, const gui::TSaveOffer& offer) override {
    ++Asked;
    Caption = offer.Caption;
    return Answer;
  }
};

// The open dialog as the person answers it: the file they pick, or a cancel.
class TAnsweredOpenDialog : public gui::TOpenFileDialog {
 public:
  std::optional<std::string> Answer;
  int Asked = 0;
  std::optional<std::string> AskOpenPath(QWidget*) override {
    ++Asked;
    return Answer;
  }
};

class TWindowOnSegment {
 public:
  // Starts the program in the segment's PC namespace; the window then picks the
  // PC's adapter and searches, as it does at every start.
  // programPath: where the window takes itself to run from (its manual lies
  // beside it); empty: the test program itself.
  explicit TWindowOnSegment(const TNetnsSegment& segment, const std::string& programPath = {});
  ~TWindowOnSegment();

  gui::TMainFrm& Window() { return *FWindow; }
  TBoxWatcher Boxes;
  TRecordingOpener Opener;
  TAnsweredSaveDialog SaveDialog;
  TAnsweredOpenDialog OpenDialog;

  // Every sequence has ended and the grid takes input again.
  bool Idle() const;
  bool WaitIdle(int limitMs = 60000);
  // Lets the first tick of a command that was just given run, then waits for idle.
  bool WaitDone(int limitMs = 60000);

  // What the person sees: the grid's column of a field, top to bottom; the grid's
  // current row (-1 none); the editor's text of a field.
  std::vector<std::string> Column(int column) const;
  std::vector<std::string> Addresses() const;
  int CurrentRow() const;
  std::string StatusLine() const;
  // The tip that shows when the pointer rests on a cell; empty when none does.
  std::string ToolTipAt(int row, int column);
  // The colour on screen at a cell's right end, where its text does not reach.
  QColor CellColour(int row, int column) const;

  // What the person does.
  void ClickRow(int row);
  void DoubleClickRow(int row);
  void Key(QWidget* widget, int key);
  void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers);
  // Clicks into the field, selects what is there, types the text and leaves it with Tab.
  void TypeInto(QWidget* field, const std::string& text);
  // A moment between two acts, in which the window's ticks run.
  void Glance();
  void Click(QAbstractButton* button);
  void ClickStatusLine();
  // Opens the menu from the menu bar and clicks the item, as a mouse does.
  void ChooseMenu(QMenu* menu, const char* item);
  // Closes the window; the program ends as when the person closes it.
  void Close();

 private:
  const TNetnsSegment& FSegment;
  std::unique_ptr<TInNamespace> FInside;
  TFixedLister FLister;
  std::unique_ptr<gui::TQtPrompt> FPrompt;
  std::unique_ptr<arp::TArpCache> FArp;
  std::unique_ptr<devices::TPortOneConnector> FConnector;
  std::unique_ptr<gui::TMainFrm> FWindow;
};

}  // namespace trelvix::testing

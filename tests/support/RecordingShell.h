// Test doubles for the shell's seams: a view that remembers what the driver
// set, and sequence hooks that log every call and can be told to throw.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "program/SequenceHooks.h"
#include "program/ShellView.h"

namespace trelvix::testing {

// Keeps each value set on the view in a public field, so a test reads the view's state after a
// step instead of a window's; nothing here draws.
class TRecordingView : public program::TShellView {
 public:
  // Every SetProgress value in call order, while Progress keeps only the last, so a test can check
  // the whole sequence.
  std::vector<int> ProgressSet;
  // -1 until SetProgress is first called, so a test can tell an unset bar from one set to 0.
  int Progress = -1;
  std::string Status;
  bool BusyCursor = false;
  bool MenusEnabled = false;
  bool ApplyEnabled = false;
  bool SearchEnabled = false;
  bool Grid = false;
  int Repaints = 0;
  // One entry per SetTimerEnabled call, in order, so a test sees the timer switched off and on
  // again, not only where it ended.
  std::vector<bool> TimerSwitches;

  void SetProgress(int percent) override {
    Progress = percent;
    ProgressSet.push_back(percent);
  }
  void SetStatusText(const std::string& text) override { Status = text; }
  void SetBusyCursor(bool busy) override { BusyCursor = busy; }
  void SetMenusEnabled(bool enabled) override { MenusEnabled = enabled; }
  void SetApplyEnabled(bool enabled) override { ApplyEnabled = enabled; }
  void SetSearchEnabled(bool enabled) override { SearchEnabled = enabled; }
  void SetGridEnabled(bool enabled) override { Grid = enabled; }
  void RepaintGrid() override { ++Repaints; }
  void SetTimerEnabled(bool enabled) override { TimerSwitches.push_back(enabled); }
};

// Logs each sequence step by name in Calls and can make one chosen step throw, so a test can check
// how its caller copes with a failing step.
class TRecordingHooks : public program::TSequenceHooks {
 public:
  std::vector<std::string> Calls;
  // Decode and broadcast steps log their name with a space and their string argument appended, so
  // ThrowIn must hold that whole text to make one of them throw.
  std::string ThrowIn;  // the step that raises, with this message
  // Called with each step's name after it is logged and before any throw, so a test can change
  // state partway through a sequence.
  std::function<void(const std::string&)> OnCall;

  void BCSearchStep() override { Step("BCSearchStep"); }
  void BCUpdateStep() override { Step("BCUpdateStep"); }
  void BCDefaultStep() override { Step("BCDefaultStep"); }
  void XPortSearchStep() override { Step("XPortSearchStep"); }
  void XPortUpdateStep() override { Step("XPortUpdateStep"); }
  void XPortDefaultsStep() override { Step("XPortDefaultsStep"); }
  void DecodeDeviceQueryReply(net::TDatagram, const std::string& s) override {
    Step("DecodeDeviceQueryReply " + s);
  }
  void DecodeExtVersionReply(net::TDatagram, const std::string& s) override {
    Step("DecodeExtVersionReply " + s);
  }
  void DecodeSetupRecordReply(net::TDatagram, const std::string& s) override {
    Step("DecodeSetupRecordReply " + s);
  }
  void HandleBroadcastReply(net::TDatagram, const std::string& s) override {
    Step("HandleBroadcastReply " + s);
  }

 private:
  // Logging comes first, so a step that throws still appears in Calls; the error text is the same
  // for every step.
  void Step(const std::string& name) {
    Calls.push_back(name);
    if (OnCall) OnCall(name);
    if (name == ThrowIn) throw std::runtime_error("socket gone");
  }
};

}  // namespace trelvix::testing

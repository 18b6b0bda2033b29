// A prompt whose answers a test sets up front and whose texts it reads back.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "program/Prompt.h"

namespace trelvix::testing {

class TScriptedPrompt : public program::TPrompt {
 public:
  std::vector<std::string> Shown;  // every text, in order
  std::deque<bool> Answers;        // answers to Confirm; none left means Cancel

  void Message(const std::string& text) override { Shown.push_back(text); }
  bool Confirm(const std::string& text) override {
    Shown.push_back(text);
    if (Answers.empty()) return false;
    bool answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
};

}  // namespace trelvix::testing

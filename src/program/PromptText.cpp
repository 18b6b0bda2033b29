#include "program/PromptText.h"

namespace trelvix::program {
namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string PromptDisplayText(const std::string& text) {
  // In this order: "\r\n\r" is one break and a second one, as it always showed.
  std::string out = text;
  ReplaceAll(out, "\r\n", "\n");
  ReplaceAll(out, "\n\r", "\n");
  ReplaceAll(out, "\r", "\n");
  return out;
}

}  // namespace trelvix::program

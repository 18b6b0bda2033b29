// Where a commissioning plan is read from: the open dialog behind a seam, so a
// test can answer it as a person would.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace trelvix::gui {

class TOpenFileDialog {
 public:
  virtual ~TOpenFileDialog() = default;
  // The file the person picked; nothing when they cancel.
  virtual std::optional<std::string> AskOpenPath(QWidget* parent) = 0;
};

// A modal QFileDialog that lists CSV files first, as the export writes them.
class TQtOpenFileDialog : public TOpenFileDialog {
 public:
  std::optional<std::string> AskOpenPath(QWidget* parent) override;
};

}  // namespace trelvix::gui

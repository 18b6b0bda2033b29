// Where the device list is exported to, and a plan's report saved: the save
// dialog behind a seam, so a test can answer it as a person would.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace trelvix::gui {

// The file types the export offers, as the dialog lists them.
inline constexpr const char* kCsvFileType = "CSV files (*.csv)";
inline constexpr const char* kJsonFileType = "JSON files (*.json)";

struct TSaveChoice {
  std::string Path;
  // One of the file types above: the one selected when the dialog was accepted.
  std::string FileType;
};

// What the dialog is for: its caption and the file name it offers.
struct TSaveOffer {
  std::string Caption = "Export device list";
  std::string FileName = "devices.csv";
};

class TSaveFileDialog {
 public:
  virtual ~TSaveFileDialog() = default;
  // Nothing when the person cancels.
  virtual std::optional<TSaveChoice> AskSavePath(QWidget* parent, const TSaveOffer& offer) = 0;
};

// A modal QFileDialog; the chosen type's extension is added when the name has none.
class TQtSaveFileDialog : public TSaveFileDialog {
 public:
  std::optional<TSaveChoice> AskSavePath(QWidget* parent, const TSaveOffer& offer) override;
};

}  // namespace trelvix::gui

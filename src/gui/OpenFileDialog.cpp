/*
 * Shows a modal open dialog for one existing file, with CSV listed before all files, and returns
 * the picked path as a UTF-8 std::string, or nothing when cancelled.
 */
#include "gui/OpenFileDialog.h"

#include <QFileDialog>

#include "gui/SaveFileDialog.h"

namespace trelvix::gui {

std::optional<std::string> TQtOpenFileDialog::AskOpenPath(QWidget* parent) {
  QFileDialog dialog(parent, "Open commissioning plan");
  dialog.setObjectName("OpenPlanDialog");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // A spreadsheet may save the list under another ending.
  dialog.setNameFilters({kCsvFileType, "All files (*)"});
  // Returns nothing when the dialog is rejected or reports no file, so front() is reached only
  // with a path.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace trelvix::gui

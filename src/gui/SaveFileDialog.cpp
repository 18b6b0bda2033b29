/*
 * Shows a modal save dialog offering the CSV and JSON types and returns the chosen path with the
 * type selected at acceptance. A bare file name gets the extension of the selected type, because
 * the default suffix follows each filter change.
 */
#include "gui/SaveFileDialog.h"

#include <QFileDialog>

namespace trelvix::gui {

std::optional<TSaveChoice> TQtSaveFileDialog::AskSavePath(QWidget* parent,
                                                          const TSaveOffer& offer) {
  QFileDialog dialog(parent, QString::fromStdString(offer.Caption));
  dialog.setObjectName("ExportDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({kCsvFileType, kJsonFileType});
  // This matches the CSV filter, which is listed first and so is the one selected when the dialog
  // opens.
  dialog.setDefaultSuffix("csv");
  // The suffix added to a bare name follows the type the person picks.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& filter) {
                     dialog.setDefaultSuffix(filter == kJsonFileType ? "json" : "csv");
                   });
  dialog.selectFile(QString::fromStdString(offer.FileName));
  // Cancelling, or accepting with no file, both give nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return TSaveChoice{dialog.selectedFiles().front().toStdString(),
                     dialog.selectedNameFilter().toStdString()};
}

}  // namespace trelvix::gui

/*
 * Builds the adapter dialog in code: two bold labels, a six-column table without headers that
 * selects whole rows, and Ok and Cancel bound to accept and reject. Execute sets the column widths
 * and hands the run to program::ExecuteAdapterSelection, with this dialog as the chooser and
 * Result passed along for the outcome. Choose, given the adapter rows, fills the table, runs the
 * dialog modally and returns the index of the chosen row.
 */
#include "gui/AdapterAuswahlDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace trelvix::gui {
namespace {

// One width per column, in the order Choose fills them: description, an empty column, address,
// netmask, index and MAC.
constexpr int kColumnWidths[] = {300, 20, 100, 100, 30, 100};

QLabel* BoldLabel(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setBold(true);
  font.setPointSize(10);
  label->setFont(font);
  return label;
}

}  // namespace

TAdapterAuswahlDlg::TAdapterAuswahlDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("AdapterAuswahlDlg");
  setWindowTitle("Choose Adapter");
  resize(564, 298);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BoldLabel("Label1", "This system uses more then one network adapter.", this));
  // The "&a" gives Alt+A, which moves to the table through the buddy set below.
  auto* chooseLabel = BoldLabel("Label2", "Please choose the &adapter to be used.", this);
  layout->addWidget(chooseLabel);

  SG_Adapters = new QTableWidget(this);
  SG_Adapters->setObjectName("SG_Adapters");
  SG_Adapters->setColumnCount(6);
  SG_Adapters->horizontalHeader()->hide();
  SG_Adapters->verticalHeader()->hide();
  // Rows are 20 pixels high.
  SG_Adapters->verticalHeader()->setDefaultSectionSize(20);
  SG_Adapters->setSelectionBehavior(QAbstractItemView::SelectRows);
  SG_Adapters->setSelectionMode(QAbstractItemView::SingleSelection);
  SG_Adapters->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The table has no column titles; its name and the label above it tell a
  // screen reader what its rows are.
  SG_Adapters->setAccessibleName("Network adapters");
  chooseLabel->setBuddy(SG_Adapters);
  layout->addWidget(SG_Adapters);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  Button2 = new QPushButton("&Ok", this);
  Button2->setObjectName("Button2");
  // As the default button, Ok is what Enter presses.
  Button2->setDefault(true);
  Button1 = new QPushButton("&Cancel", this);
  Button1->setObjectName("Button1");
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);
  layout->addLayout(buttons);
  QObject::connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

bool TAdapterAuswahlDlg::Execute(program::TAdapterLister& lister, program::TPrompt& prompt) {
  for (int c = 0; c < 6; ++c) SG_Adapters->setColumnWidth(c, kColumnWidths[c]);
  // The table holds one empty row until Choose sets the real count.
  SG_Adapters->setRowCount(1);
  return program::ExecuteAdapterSelection(lister, prompt, *this, Result);
}

std::optional<std::size_t> TAdapterAuswahlDlg::Choose(
    const std::vector<program::TAdapterRow>& rows) {
  // Each call replaces the whole table; an empty list leaves no rows.
  SG_Adapters->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const program::TAdapterRow& row = rows[static_cast<std::size_t>(r)];
    const QString cells[] = {
        QString::fromStdString(row.Description), QString(),
        QString::fromStdString(row.IpAdr),       QString::fromStdString(row.NetMask),
        QString::fromStdString(row.Index),       QString::fromStdString(row.MACAddress)};
    // The table takes ownership of each new item.
    for (int c = 0; c < 6; ++c) SG_Adapters->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
  // No row starts selected, so Ok without a click gives the first row.
  SG_Adapters->clearSelection();
  // Cancel or closing the dialog returns nothing.
  if (exec() != QDialog::Accepted) return std::nullopt;
  // The top row of the selection, or the first row when none was clicked.
  int top = -1;
  for (const QModelIndex& index : SG_Adapters->selectionModel()->selectedRows()) {
    if (top < 0 || index.row() < top) top = index.row();
  }
  // In single-selection mode at most one row is selected; with none, row 0 is taken.
  return static_cast<std::size_t>(top < 0 ? 0 : top);
}

}  // namespace trelvix::gui

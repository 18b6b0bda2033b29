// The main window's controls and menus, placed as the technician knows them.
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "gui/DeviceFilterModel.h"
#include "gui/DeviceGrid.h"
#include "gui/DeviceListModel.h"
#include "gui/EditorScroll.h"
#include "gui/GradientProgressBar.h"
#include "gui/MainFrm.h"
#include "gui/ParameterEditor.h"
#include "gui/StateCellDelegate.h"

namespace trelvix::gui {
namespace {

// A QLabel that runs OnClick on a mouse press; the status bar uses it so that a click clears the
// status text.
class TClickableLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Left empty, a press does nothing.
  std::function<void()> OnClick;

 protected:
  // Any button counts, and it fires on the press rather than the release.
  void mousePressEvent(QMouseEvent*) override {
    if (OnClick) OnClick();
  }
};

}  // namespace

// Builds the single column of top bar, grid, parameter editor and bottom row. FFilter and FModel
// must exist and FSeams.Prompt must be set before this runs, because the grid's model, its
// selection hook and the editor are all bound to them here.
void TMainFrm::BuildLayout() {
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* top = new QFrame(central);
  top->setObjectName("TopBar");
  top->setFrameShape(QFrame::Panel);
  top->setFrameShadow(QFrame::Sunken);
  top->setFixedHeight(41);
  auto* topRow = new QHBoxLayout(top);
  auto* label1 = new QLabel("Net&work:", top);
  label1->setObjectName("Label1");
  QFont bold = label1->font();
  bold.setBold(true);
  label1->setFont(bold);
  ED_Network = new QLineEdit(top);
  ED_Network->setObjectName("ED_Network");
  // The field only shows the network; its text is set elsewhere, not typed.
  ED_Network->setReadOnly(true);
  ED_Network->setFixedWidth(137);
  ED_Network->setBackgroundRole(QPalette::Button);
  // The buddy lets Alt+W put the focus in the network field.
  label1->setBuddy(ED_Network);
  BT_SearchAll = new QPushButton("&Search", top);
  BT_SearchAll->setObjectName("BT_SearchAll");
  QObject::connect(BT_SearchAll, &QPushButton::clicked, this, [this] { BT_SearchAllClick(); });
  BT_ApplyPlan = new QPushButton("App&ly plan", top);
  BT_ApplyPlan->setObjectName("BT_ApplyPlan");
  BT_ApplyPlan->setToolTip("Write the open commissioning plan to its controllers");
  // It starts disabled; UpdatePlanCommands turns it on only while a plan is in preview.
  BT_ApplyPlan->setEnabled(false);
  QObject::connect(BT_ApplyPlan, &QPushButton::clicked, this, [this] { ApplyPlan1Click(); });
  BT_CancelPlan = new QPushButton("&Cancel", top);
  BT_CancelPlan->setObjectName("BT_CancelPlan");
  BT_CancelPlan->setToolTip("Send no further write of the plan; those under way are waited for");
  // It stays hidden until a plan runs; UpdatePlanCommands shows it.
  BT_CancelPlan->setVisible(false);
  QObject::connect(BT_CancelPlan, &QPushButton::clicked, this, [this] { CancelPlanClick(); });
  topRow->addWidget(label1);
  topRow->addWidget(ED_Network);
  topRow->addWidget(BT_SearchAll);
  topRow->addWidget(BT_ApplyPlan);
  topRow->addWidget(BT_CancelPlan);
  topRow->addStretch();
  auto* filterLabel = new QLabel("Fil&ter:", top);
  filterLabel->setObjectName("LB_Filter");
  ED_Filter = new QLineEdit(top);
  ED_Filter->setObjectName("ED_Filter");
  ED_Filter->setFixedWidth(200);
  ED_Filter->setClearButtonEnabled(true);
  ED_Filter->setPlaceholderText("Ctrl+F");
  ED_Filter->setToolTip("Show only the rows that contain this text");
  filterLabel->setBuddy(ED_Filter);
  QObject::connect(ED_Filter, &QLineEdit::textChanged, this,
                   [this](const QString& text) { SetFilterText(text.toStdString()); });
  // Escape clears the filter only while the filter has focus. Clearing raises textChanged, so
  // SetFilterText runs with an empty text and every row comes back.
  auto* clearFilter = new QAction(ED_Filter);
  clearFilter->setShortcut(Qt::Key_Escape);
  clearFilter->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(clearFilter, &QAction::triggered, ED_Filter, &QLineEdit::clear);
  ED_Filter->addAction(clearFilter);
  // Ctrl+F works anywhere in the window. Selecting all the text lets the next keystrokes replace
  // the old filter.
  auto* findFilter = new QAction(this);
  findFilter->setShortcut(QKeySequence::Find);
  findFilter->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(findFilter, &QAction::triggered, this, [this] {
    ED_Filter->setFocus(Qt::ShortcutFocusReason);
    ED_Filter->selectAll();
  });
  addAction(findFilter);
  topRow->addWidget(filterLabel);
  topRow->addWidget(ED_Filter);
  column->addWidget(top);

  DG_DeviceList = new TDeviceGrid(central);
  DG_DeviceList->setObjectName("DG_DeviceList");
  // No label stands beside the grid; a screen reader names it by this.
  DG_DeviceList->setAccessibleName("Device list");
  // The grid shows the filter model, not the list model, so a grid row must be mapped with
  // mapToSource before it names a table row.
  DG_DeviceList->setModel(FFilter.get());
  DG_DeviceList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DG_DeviceList->setSelectionBehavior(QAbstractItemView::SelectRows);
  DG_DeviceList->setSelectionMode(QAbstractItemView::SingleSelection);
  DG_DeviceList->setSortingEnabled(false);
  DG_DeviceList->verticalHeader()->setDefaultSectionSize(17);
  DG_DeviceList->verticalHeader()->setMinimumSectionSize(17);
  DG_DeviceList->verticalHeader()->setFixedWidth(12);  // the row indicator
  DG_DeviceList->horizontalHeader()->setFixedHeight(17);
  DG_DeviceList->horizontalHeader()->setSectionsMovable(true);
  // With the headers unclickable and sorting off, the grid keeps the filter's row order.
  DG_DeviceList->horizontalHeader()->setSectionsClickable(false);
  DG_DeviceList->horizontalHeader()->setHighlightSections(false);
  DG_DeviceList->setItemDelegate(new TStateCellDelegate(DG_DeviceList));
  // The selection stays visible when the grid has no focus.
  QPalette palette = DG_DeviceList->palette();
  palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                   palette.brush(QPalette::Active, QPalette::Highlight));
  palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                   palette.brush(QPalette::Active, QPalette::HighlightedText));
  DG_DeviceList->setPalette(palette);
  // A double-click opens the current row's web setup, with the same checks as the menu command.
  QObject::connect(DG_DeviceList, &QTableView::doubleClicked, this, [this] { WEBSetup1Click(); });
  // Only the user's choice of a row moves the table. While the table tells of a change
  // the grid moves its cursor by itself (a row going, a reset); the table's own
  // AfterScroll then puts the cursor where the table says.
  QObject::connect(DG_DeviceList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this](const QModelIndex& current) {
                     // A filter change while a sequence runs must not move its row.
                     if (MD_XPort.Notifying() || State.Busy() || !current.isValid()) return;
                     // RecNo is 1-based and the source row 0-based. For example, grid row 0 maps
                     // to source row 4: if RecNo is 5 the table is already there and is not moved,
                     // otherwise MoveTo(4) runs.
                     auto row = static_cast<std::size_t>(FFilter->mapToSource(current).row());
                     if (row + 1 != MD_XPort.RecNo()) MD_XPort.MoveTo(row);
                   });
  // The action belongs to the grid, so Ctrl+C copies a row only while the grid has focus.
  CopyRow1 = new QAction("&Copy row", DG_DeviceList);
  CopyRow1->setObjectName("CopyRow1");
  CopyRow1->setShortcut(QKeySequence::Copy);
  CopyRow1->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(CopyRow1, &QAction::triggered, this, [this] { CopyRow1Click(); });
  DG_DeviceList->addAction(CopyRow1);
  // The commands that act on a row follow what the filter leaves in view.
  const auto rowsShown = [this] { UpdateRowCommands(); };
  QObject::connect(FFilter.get(), &QAbstractItemModel::rowsInserted, this, rowsShown);
  QObject::connect(FFilter.get(), &QAbstractItemModel::rowsRemoved, this, rowsShown);
  QObject::connect(FFilter.get(), &QAbstractItemModel::modelReset, this, rowsShown);
  QObject::connect(FFilter.get(), &QAbstractItemModel::layoutChanged, this, rowsShown);
  column->addWidget(DG_DeviceList, 1);

  // The editor works on the same table and state as the window. It dereferences the prompt seam,
  // so a null Prompt fails here.
  Editor = new gui::TParameterEditor(MD_XPort, State, *FSeams.Prompt, central);
  EditorPanel = Editor;
  // The Apply button lives in the editor, but its click is handled by the window.
  BT_Apply = Editor->BT_Apply;
  QObject::connect(BT_Apply, &QPushButton::clicked, this, [this] { BT_ApplyClick(); });
  column->addWidget(new TEditorScroll(EditorPanel, central));

  auto* bottom = new QWidget(central);
  bottom->setFixedHeight(20);
  auto* bottomRow = new QHBoxLayout(bottom);
  bottomRow->setContentsMargins(0, 0, 0, 0);
  JvProgressBar1 = new TGradientProgressBar(bottom);
  JvProgressBar1->setFixedWidth(235);
  JvProgressBar1->setAccessibleName("Progress");
  auto* status = new TClickableLabel(bottom);
  status->setObjectName("StatusBar1");
  // Plain text keeps paths and device values from being read as markup.
  status->setTextFormat(Qt::PlainText);
  status->OnClick = [this] { StatusBar1Click(); };
  StatusBar1 = status;
  bottomRow->addWidget(JvProgressBar1);
  bottomRow->addWidget(StatusBar1, 1);
  column->addWidget(bottom);

  setCentralWidget(central);
  // The first-start size; the minimum size below keeps the grid and editor usable when the window
  // is shrunk.
  resize(kStartWidth, kStartHeight);
  setMinimumSize(600, 350);
}

// Builds the menu bar. Apply plan and Close plan start disabled until UpdatePlanCommands enables
// them. UpdateRowCommands finds actions by the object names set here, so renaming one of them
// silently stops it from being disabled.
void TMainFrm::BuildMenus() {
  // One mnemonic, one target: Alt+S is the Search button's and Alt+F the File
  // menu's, so the menus and the filter that shared their letters use another.
  MenuFile = menuBar()->addMenu("&File");
  MenuFile->setObjectName("File1");
  OpenPlan1 = MenuFile->addAction("&Open commissioning plan...", this, [this] { OpenPlan1Click(); });
  OpenPlan1->setObjectName("OpenPlan1");
  ApplyPlan1 = MenuFile->addAction("&Apply plan", this, [this] { ApplyPlan1Click(); });
  ApplyPlan1->setObjectName("ApplyPlan1");
  ApplyPlan1->setEnabled(false);
  ClosePlan1 = MenuFile->addAction("&Close plan", this, [this] { ClosePlan1Click(); });
  ClosePlan1->setObjectName("ClosePlan1");
  ClosePlan1->setEnabled(false);
  MenuFile->addSeparator();
  MenuFile->addAction("Export device &list...", this, [this] { ExportDeviceList1Click(); })
      ->setObjectName("ExportDeviceList1");
  MenuFile->addSeparator();
  MenuFile->addAction("&Exit", this, [this] { Exit1Click(); })->setObjectName("Exit1");
  MenuSearch = menuBar()->addMenu("Sea&rch");
  MenuSearch->setObjectName("Search1");
  MenuSearch->addAction("&Assign temp. IP-Address", this, [this] { FindMACAddress1Click(); })
      ->setObjectName("FindMACAddress1");
  MenuSetup = menuBar()->addMenu("Set&up");
  MenuSetup->setObjectName("Setup1");
  // UpdateRowCommands looks this action up by its object name.
  MenuSetup->addAction("&WEB Setup", this, [this] { WEBSetup1Click(); })
      ->setObjectName("WEBSetup1");
  MenuSpecial = menuBar()->addMenu("S&pecial");
  MenuSpecial->setObjectName("Special1");
  MenuSpecial->addAction("&Factory Defaults", this, [this] { FactoryDefaults1Click(); })
      ->setObjectName("FactoryDefaults1");
  MenuHelp = menuBar()->addMenu("&Help");
  MenuHelp->setObjectName("Help1");
  MenuHelp->addAction("&Manual", this, [this] { Manual1Click(); })->setObjectName("Manual1");
}

// Maps the table's current row through the filter. If that row is in view, it is selected. If it
// is hidden and other rows are shown, the selection is cleared and KeepCurrentRowVisible is
// queued. With an empty table the selection is only cleared.
void TMainFrm::SyncSelectionFromTable() {
  const QModelIndex shown =
      MD_XPort.RecordCount() == 0
          ? QModelIndex()
          : FFilter->mapFromSource(FModel->index(static_cast<int>(MD_XPort.RecNo()) - 1, 0));
  if (shown.isValid()) {
    DG_DeviceList->selectRow(shown.row());
    return;
  }
  DG_DeviceList->clearSelection();
  // The table is telling of a change; it can be moved once it has done so.
  if (FFilter->rowCount() > 0) {
    // Queued, so it runs after the table's notification has returned, once Notifying is false
    // again.
    QMetaObject::invokeMethod(
        this, [this] { KeepCurrentRowVisible(); }, Qt::QueuedConnection);
  }
}

// Does nothing while a sequence runs or the table is notifying. Otherwise it selects the current
// row if the filter shows it, clears the selection if the filter shows no rows, or moves the table
// to the first row in view.
void TMainFrm::KeepCurrentRowVisible() {
  if (State.Busy() || MD_XPort.Notifying() || MD_XPort.RecordCount() == 0) return;
  const QModelIndex current =
      FFilter->mapFromSource(FModel->index(static_cast<int>(MD_XPort.RecNo()) - 1, 0));
  if (current.isValid()) {
    DG_DeviceList->selectRow(current.row());
    return;
  }
  if (FFilter->rowCount() == 0) {
    DG_DeviceList->clearSelection();
    return;
  }
  // Filter row 0 is the first visible row; mapped to its 0-based source row it becomes the table's
  // current row. The table's AfterScroll then selects it in the grid.
  MD_XPort.MoveTo(static_cast<std::size_t>(FFilter->mapToSource(FFilter->index(0, 0)).row()));
}

// The current row is fixed before the commands are updated, so the commands judge the row that
// will actually be current.
void TMainFrm::SetFilterText(const std::string& text) {
  FFilter->SetText(QString::fromStdString(text));
  KeepCurrentRowVisible();
  UpdateRowCommands();
}

int TMainFrm::VisibleRows() const {
  return FFilter->rowCount();
}

// An empty table gives false, so an empty list does not count as one the filter hides.
bool TMainFrm::FilterHidesAll() const {
  return MD_XPort.RecordCount() > 0 && FFilter->rowCount() == 0;
}

void TMainFrm::UpdateRowCommands() {
  // An empty list leaves the commands as they always were; only a filter that hides
  // every row takes them away, so none acts on a row the person cannot see.
  const bool usable = !FilterHidesAll();
  // Apply also needs the driver's last request and an editable editor; a visible row alone never
  // enables it.
  BT_Apply->setEnabled(FApplyWanted && usable && Editor->Editable());
  CopyRow1->setEnabled(usable);
  // A name that is not found is skipped rather than treated as an error.
  for (const char* name : {"WEBSetup1", "FactoryDefaults1"}) {
    if (auto* action = findChild<QAction*>(name)) action->setEnabled(usable);
  }
}

}  // namespace trelvix::gui

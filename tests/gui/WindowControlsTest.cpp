// The window's controls as a keyboard and mouse reach them: one mnemonic for
// one target, each label's letter into its field, Tab in the order of the
// layout, Tab out of the grid, a selection that stays on the current row,
// an editor whose fields show whole values at the smallest window size, and a
// desktop without a handler for the manual.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/AdapterAuswahlDlg.h"
#include "gui/DesktopOpener.h"
#include "gui/FindMacDlg.h"
#include "gui/GradientProgressBar.h"
#include "gui/IpAddressEdit.h"
#include "gui/MainFrm.h"
#include "gui/ParameterEditor.h"
#include "support/QtPump.h"
#include "support/RecordingArp.h"
#include "support/RecordingShell.h"
#include "support/RowBuilder.h"
#include "support/ScriptedPrompt.h"
#include "support/ShellSeams.h"

namespace trelvix::gui {
namespace {

using testing::Row;

class WindowControls : public ::testing::Test {
 protected:
  testing::TFixedLister lister;
  testing::TScriptedPrompt prompt;
  testing::TRecordingOpener opener;
  testing::TRecordingHooks hooks;
  testing::TRecordingArp arp;
  testing::TRecordingConnector connector;
  std::unique_ptr<TMainFrm> window;

  void SetUp() override {
    QSettings("ZEL", "Trelvix").clear();
    lister.Listing.Adapters = {testing::Adapter("lo", 1, "127.0.0.1", "255.0.0.0")};
  }
  void TearDown() override { window.reset(); }

  TMainFrm& Open() {
    TMainFrmSeams seams;
    seams.Adapters = &lister;
    seams.Prompt = &prompt;
    seams.Opener = &opener;
    seams.Sequences = &hooks;
    seams.Arp = &arp;
    seams.Connector = &connector;
    seams.ShowSplash = false;
    seams.Port = "0";
    window = std::make_unique<TMainFrm>(seams);
    window->show();
    QApplication::setActiveWindow(window.get());
    (void)QTest::qWaitForWindowExposed(window.get());
    return *window;
  }

  // An XPort and a WMX-OS row and another XPort, listed and idle as after a search.
  TMainFrm& OpenWithRows() {
    TMainFrm& w = Open();
    Row()
        .Ip("10.0.0.5")
        .StoredIp("10.0.0.5")
        .State("Ok")
        .Type("X5")
        .LocalPort(10001)
        .EthProtocol(-1)
        .AppendTo(w.MD_XPort);
    Row()
        .Ip("10.0.0.6")
        .StoredIp("10.0.0.6")
        .State("Ok")
        .Type("WMX-200")
        .LocalPort(10001)
        .Hostname("press-6")
        .EthProtocol(1)
        .AppendTo(w.MD_XPort);
    Row()
        .Ip("10.0.0.7")
        .StoredIp("10.0.0.7")
        .State("Ok")
        .Type("X5")
        .LocalPort(10001)
        .EthProtocol(-1)
        .AppendTo(w.MD_XPort);
    w.State.FSearchZustand = 0;
    w.State.BCSearchZustand = 0;
    w.Timer1Timer();  // idle: sorted, first row current
    return w;
  }

  std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : window->DG_DeviceList->selectionModel()->selectedRows()) {
      rows.push_back(i.row());
    }
    return rows;
  }
};

// The letter after a single "&", lower case; none for a caption without one.
QChar Mnemonic(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return caption[i + 1].toLower();
  }
  return {};
}

// The captions that take Alt+letter in one scope, each with the letter it claims.
using TScope = QStringList;

void ExpectOneTargetPerLetter(const std::string& scope, const TScope& captions) {
  std::map<QChar, QString> owner;
  for (const QString& caption : captions) {
    const QChar letter = Mnemonic(caption);
    if (letter.isNull()) continue;
    const auto [at, fresh] = owner.emplace(letter, caption);
    EXPECT_TRUE(fresh) << scope << ": Alt+" << QString(letter).toStdString() << " is both \""
                       << at->second.toStdString() << "\" and \"" << caption.toStdString() << "\"";
  }
}

// Buttons and labels of a widget (a label's mnemonic works only with a buddy).
TScope ControlCaptions(const QWidget& root) {
  TScope captions;
  for (const QAbstractButton* b : root.findChildren<QAbstractButton*>()) captions << b->text();
  for (const QLabel* l : root.findChildren<QLabel*>()) {
    if (Mnemonic(l->text()).isNull()) continue;
    EXPECT_NE(l->buddy(), nullptr) << "\"" << l->text().toStdString() << "\" leads nowhere";
    captions << l->text();
  }
  return captions;
}

TEST_F(WindowControls, EveryMnemonicHasOneTargetInTheWindowAndInEachMenu) {
  TMainFrm& w = Open();
  // The window: the menu bar's titles beside the buttons and labels of the window.
  TScope window = ControlCaptions(*w.centralWidget());
  for (const QAction* title : w.menuBar()->actions()) window << title->text();
  ExpectOneTargetPerLetter("window", window);

  for (const QAction* title : w.menuBar()->actions()) {
    ASSERT_NE(title->menu(), nullptr);
    TScope items;
    for (const QAction* item : title->menu()->actions()) {
      if (item->isSeparator()) continue;
      EXPECT_FALSE(Mnemonic(item->text()).isNull())
          << "\"" << item->text().toStdString() << "\" cannot be chosen by its letter";
      items << item->text();
    }
    ExpectOneTargetPerLetter(title->text().toStdString(), items);
  }
  ExpectOneTargetPerLetter("temporary IP dialog", ControlCaptions(*w.FindMacDlg()));
  ExpectOneTargetPerLetter("adapter dialog", ControlCaptions(*w.AdapterAuswahlDlg()));

  // The captions the technician knows stay as they are.
  EXPECT_EQ(w.BT_SearchAll->text(), "&Search");
  EXPECT_EQ(w.BT_Apply->text(), "&Apply");
  EXPECT_EQ(w.MenuFile->title(), "&File");
  EXPECT_EQ(w.MenuHelp->title(), "&Help");
}

TEST_F(WindowControls, AltLettersReachTheirTargets) {
  TMainFrm& w = OpenWithRows();
  w.DG_DeviceList->setFocus();
  const int searchesBefore = w.State.FSearchZustand;
  ASSERT_EQ(searchesBefore, 0);
  QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
  // A button's mnemonic clicks it as a person sees it pressed, a moment later.
  EXPECT_TRUE(testing::PumpUntil([&] { return w.State.FSearchZustand == 1; }, 2000))
      << "Alt+S is the Search button";
  w.State.FSearchZustand = 0;
  w.State.BCSearchZustand = 0;
  w.Timer1Timer();

  w.DG_DeviceList->setFocus();
  QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), w.ED_Filter) << "Alt+T is the filter";
}

TEST_F(WindowControls, TabLeavesTheGridAndTheArrowsMoveWithinIt) {
  TMainFrm& w = OpenWithRows();
  QTableView* grid = w.DG_DeviceList;
  ASSERT_EQ(SelectedRows(), std::vector<int>{0});

  grid->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(w.MD_XPort.AsString(devices::TField::IpAdr), "10.0.0.6");

  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), grid) << "Tab goes on to the next control";
  EXPECT_TRUE(w.Editor->isAncestorOf(QApplication::focusWidget()))
      << "the editor below the grid comes next";
  EXPECT_EQ(SelectedRows(), std::vector<int>{1}) << "and selects no other controller";

  grid->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(grid, Qt::Key_Up);
  ASSERT_EQ(SelectedRows(), std::vector<int>{0});
  QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_NE(QApplication::focusWidget(), grid);
  EXPECT_EQ(SelectedRows(), std::vector<int>{0}) << "Shift+Tab from row 1 leaves the last row be";
  EXPECT_EQ(w.MD_XPort.AsString(devices::TField::IpAdr), "10.0.0.5");
}

TEST_F(WindowControls, TheSelectedRowStaysSelectedUntilAnotherIsChosen) {
  TMainFrm& w = OpenWithRows();
  QTableView* grid = w.DG_DeviceList;
  grid->resize(800, 300);
  const QRect second = grid->visualRect(grid->model()->index(1, 0));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
  ASSERT_EQ(SelectedRows(), std::vector<int>{1});

  const QRect last = grid->visualRect(grid->model()->index(2, 0));
  const QPoint below(last.center().x(), last.bottom() + 40);
  ASSERT_FALSE(grid->indexAt(below).isValid());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, below);
  EXPECT_EQ(SelectedRows(), std::vector<int>{1}) << "a click below the rows";
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
  EXPECT_EQ(SelectedRows(), std::vector<int>{1}) << "Ctrl and a click on the selected row";
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(SelectedRows(), std::vector<int>{1}) << "Ctrl+Space";
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(w.MD_XPort.AsString(devices::TField::IpAdr), "10.0.0.6");
  EXPECT_EQ(w.Editor->ED_IpAdr->text(), "10.0.0.6");

  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(2, 0)).center());
  EXPECT_EQ(SelectedRows(), std::vector<int>{2}) << "another row is chosen as ever";
}

// Whether a line edit shows the text whole: with the cursor at its end, the text
// has not been scrolled to the left.
bool ShowsWhole(QLineEdit& edit, const QString& text) {
  const QString before = edit.text();
  edit.setText(text);
  // The field scrolls its text as it paints itself.
  edit.setCursorPosition(0);
  (void)edit.grab();
  const int start = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
  edit.setCursorPosition(static_cast<int>(text.size()));
  (void)edit.grab();
  const QRect end = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // A text wider than the field is scrolled to keep the cursor in view, which
  // brings the cursor at the end less far from the one at the start.
  const bool whole = end.left() - start >= edit.fontMetrics().horizontalAdvance(text);
  edit.setText(before);
  return whole;
}

// The label drawn with `caption` among those of `root`; null when there is none.
const QLabel* LabelCaptioned(const QWidget& root, const QString& caption) {
  for (const QLabel* label : root.findChildren<QLabel*>()) {
    if (label->text() == caption) return label;
  }
  return nullptr;
}

// The control that holds the focus, a spin box rather than the line inside it.
QWidget* FocusedControl() {
  QWidget* focused = QApplication::focusWidget();
  if (focused != nullptr && qobject_cast<QAbstractSpinBox*>(focused->parentWidget()) != nullptr) {
    return focused->parentWidget();
  }
  return focused;
}

std::string NameOf(const QWidget* w) {
  return w == nullptr ? "nothing" : w->objectName().toStdString();
}

// Alt and a label's letter from somewhere else in its window: the focus is then in
// the label's field, and a screen reader names the field by that label.
void ExpectLetterLeadsTo(QWidget& window, QWidget& elsewhere, const QString& caption,
                         Qt::Key key, QWidget* field) {
  SCOPED_TRACE(caption.toStdString());
  const QLabel* label = LabelCaptioned(window, caption);
  ASSERT_NE(label, nullptr) << "no label reads so";
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->buddy(), field) << "the label is tied to " << NameOf(label->buddy());
  elsewhere.setFocus(Qt::OtherFocusReason);
  ASSERT_NE(FocusedControl(), field);
  QTest::keyClick(&window, key, Qt::AltModifier);
  EXPECT_EQ(FocusedControl(), field) << "the focus is in " << NameOf(FocusedControl());
}

struct TLetterCase {
  const char* Caption;
  Qt::Key Key;
  int Row;  // 0: an XPort's row, 1: a WMX-OS row; each family shows its own fields
  std::function<QWidget*(TMainFrm&)> Field;
};

TEST_F(WindowControls, EachLabelsAltLetterPutsTheFocusInItsField) {
  using W = TMainFrm&;
  const TLetterCase cases[] = {
      {"Net&work:", Qt::Key_W, 0, [](W w) { return w.ED_Network; }},
      {"Fil&ter:", Qt::Key_T, 0, [](W w) { return w.ED_Filter; }},
      {"&IP-Address:", Qt::Key_I, 0, [](W w) { return w.Editor->ED_IpAdr; }},
      {"&Netmask:", Qt::Key_N, 0, [](W w) { return w.Editor->ED_NetMask; }},
      {"&Gateway:", Qt::Key_G, 0, [](W w) { return w.Editor->ED_Gateway; }},
      {"Re&mote Host:", Qt::Key_M, 0, [](W w) { return w.Editor->ED_RemoteHost; }},
      {"L&ocal Port:", Qt::Key_O, 0, [](W w) { return w.Editor->SE_Localport; }},
      {"R&emote Port:", Qt::Key_E, 0, [](W w) { return w.Editor->CB_RemotePort; }},
      {"P&ort", Qt::Key_O, 1, [](W w) { return w.Editor->SE_Localport; }},
      {"De&v.-/Hostname:", Qt::Key_V, 1, [](W w) { return w.Editor->ED_HostName; }},
      {"&IP-Address:", Qt::Key_I, 1, [](W w) { return w.Editor->ED_IpAdr; }},
  };
  TMainFrm& w = OpenWithRows();
  for (const TLetterCase& c : cases) {
    SCOPED_TRACE(c.Row == 0 ? "XPort row" : "WMX-OS row");
    w.MD_XPort.MoveTo(static_cast<std::size_t>(c.Row));
    ExpectLetterLeadsTo(w, *w.DG_DeviceList, c.Caption, c.Key, c.Field(w));
  }
  // The protocol list's only free letter is the port's: it is named by its label alone.
  ASSERT_EQ(w.Editor->LB_ethProtocol->buddy(), w.Editor->CB_ethProtocol);
}

TEST_F(WindowControls, InTheDialogsEachLabelsAltLetterPutsTheFocusInItsField) {
  TMainFrm& w = Open();
  TFindMacDlg& mac = *w.FindMacDlg();
  mac.show();
  QApplication::setActiveWindow(&mac);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mac));
  ExpectLetterLeadsTo(mac, *mac.Button1, "&MAC-Address:", Qt::Key_M, mac.ED_Mac);
  ExpectLetterLeadsTo(mac, *mac.Button1, "Temp. &IP-Address:", Qt::Key_I, mac.ED_IpAdr);
  mac.hide();

  TAdapterAuswahlDlg& adapters = *w.AdapterAuswahlDlg();
  adapters.show();
  QApplication::setActiveWindow(&adapters);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&adapters));
  ExpectLetterLeadsTo(adapters, *adapters.Button1, "Please choose the &adapter to be used.",
                      Qt::Key_A, adapters.SG_Adapters);
  adapters.hide();
}

// Whether `w` is a part of a spin box or a list rather than a control of its own.
bool PartOfAControl(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
    if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p)) return true;
  }
  return false;
}

// Every field Tab stops at, and what a screen reader names it by.
void ExpectEveryFieldReachableAndNamed(const std::string& scope, const QWidget& root) {
  SCOPED_TRACE(scope);
  const QList<QLabel*> labels = root.findChildren<QLabel*>();
  int fields = 0;
  for (QWidget* w : root.findChildren<QWidget*>()) {
    const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                       qobject_cast<QComboBox*>(w) || qobject_cast<QTableView*>(w);
    if (!field || PartOfAControl(w)) continue;
    ++fields;
    const std::string name = NameOf(w);
    EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << name << " cannot be reached with Tab";
    const bool labelled = std::any_of(labels.begin(), labels.end(),
                                      [w](const QLabel* l) { return l->buddy() == w; });
    EXPECT_TRUE(labelled || !w->accessibleName().isEmpty()) << name << " has no name";
  }
  for (const QAbstractButton* b : root.findChildren<QAbstractButton*>()) {
    if (b->text().isEmpty()) continue;  // a line's own clear button; Escape clears the filter
    EXPECT_FALSE(Mnemonic(b->text()).isNull()) << b->text().toStdString() << " has no letter";
  }
  EXPECT_GT(fields, 0);
}

TEST_F(WindowControls, EveryFieldIsReachedByTabAndNamedAndEveryButtonHasALetter) {
  TMainFrm& w = Open();
  ExpectEveryFieldReachableAndNamed("window", *w.centralWidget());
  ExpectEveryFieldReachableAndNamed("temporary IP dialog", *w.FindMacDlg());
  ExpectEveryFieldReachableAndNamed("adapter dialog", *w.AdapterAuswahlDlg());
  // The bar is drawn by the program itself; it tells what it is and how far the run is.
  w.JvProgressBar1->SetPosition(40);
  w.JvProgressBar1->SetText("2 of 5");
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w.JvProgressBar1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
  EXPECT_EQ(bar->text(QAccessible::Name), "Progress");
  EXPECT_EQ(bar->text(QAccessible::Value), "2 of 5");
  ASSERT_NE(bar->valueInterface(), nullptr);
  EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 40);
}

// Tab from the first control of the editor until the focus leaves it: the names
// of the controls it stopped at. Shift+Tab from the last must come back the same way.
std::vector<std::string> TabWalk(TParameterEditor& editor, Qt::Key key, QWidget& from) {
  std::vector<std::string> visited;
  from.setFocus(Qt::TabFocusReason);
  for (int step = 0; step < 20 && editor.isAncestorOf(FocusedControl()); ++step) {
    visited.push_back(NameOf(FocusedControl()));
    QTest::keyClick(QApplication::focusWidget(), key,
                    key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
  }
  return visited;
}

struct TTabCase {
  const char* Name;
  int Row;
  // Ticked with Space, as a keyboard user does: the address fields go, and the
  // change brings Apply into the walk.
  bool DhcpOn;
  std::vector<std::string> Order;
};

TEST_F(WindowControls, TabWalksTheEditorDownEachColumnOfPairsInTurn) {
  const TTabCase cases[] = {
      {"XPort row", 0, false,
       {"CB_Dhcp", "ED_IpAdr", "ED_NetMask", "ED_Gateway", "ED_RemoteHost", "SE_Localport",
        "CB_RemotePort"}},
      {"WMX-OS row", 1, false,
       {"CB_Dhcp", "ED_IpAdr", "ED_NetMask", "ED_Gateway", "ED_RemoteHost", "SE_Localport",
        "ED_HostName", "CB_ethProtocol"}},
      {"XPort row with DHCP ticked", 2, true,
       {"CB_Dhcp", "ED_RemoteHost", "SE_Localport", "CB_RemotePort", "BT_Apply"}},
  };
  for (const TTabCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMainFrm& w = OpenWithRows();
    w.MD_XPort.MoveTo(static_cast<std::size_t>(c.Row));
    TParameterEditor& e = *w.Editor;
    if (c.DhcpOn) {
      e.CB_Dhcp->setFocus(Qt::TabFocusReason);
      QTest::keyClick(e.CB_Dhcp, Qt::Key_Space);
      ASSERT_TRUE(e.CB_Dhcp->isChecked());
      w.Timer1Timer();  // the idle tick offers Apply for the change
    }
    ASSERT_EQ(e.BT_Apply->isEnabled(), c.DhcpOn);
    EXPECT_EQ(TabWalk(e, Qt::Key_Tab, *e.CB_Dhcp), c.Order);
    QWidget* last = e.findChild<QWidget*>(QString::fromStdString(c.Order.back()));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(TabWalk(e, Qt::Key_Backtab, *last),
              std::vector<std::string>(c.Order.rbegin(), c.Order.rend()));
    window.reset();
  }
}

// The editor's fields and labels at the smallest size the window allows, in a
// small, the usual and a large desktop font, for rows of both families.
TEST_F(WindowControls, AtItsSmallestSizeTheEditorShowsEveryAddressAndLabelWhole) {
  const QFont desktop = QApplication::font();
  for (int points : {7, 9, 14}) {
    SCOPED_TRACE(points);
    QFont font = desktop;
    font.setPointSize(points);
    QApplication::setFont(font);
    TMainFrm& w = OpenWithRows();
    EXPECT_LE(w.minimumWidth(), 600) << "the smallest size is still the one it always was";
    EXPECT_LE(w.minimumHeight(), 350);
    w.resize(w.minimumSize());
    TParameterEditor& e = *w.Editor;
    for (int row : {0, 1}) {
      SCOPED_TRACE(row == 0 ? "XPort row" : "WMX-OS row");
      w.MD_XPort.MoveTo(static_cast<std::size_t>(row));
      testing::PumpFor(50);  // the layout settles
      for (TIpAddressEdit* field : {e.ED_IpAdr, e.ED_NetMask, e.ED_Gateway, e.ED_RemoteHost}) {
        EXPECT_TRUE(ShowsWhole(*field, "255.255.255.255")) << field->objectName().toStdString();
      }
      if (!e.ED_HostName->isHidden()) {
        EXPECT_TRUE(ShowsWhole(*e.ED_HostName, "wm-001a2b3c4d5e"));
      }
      EXPECT_GE(e.SE_Localport->width(), e.SE_Localport->minimumSizeHint().width());
      for (const QComboBox* list : {e.CB_RemotePort, e.CB_ethProtocol}) {
        if (!list->isHidden()) {
          EXPECT_GE(list->width(), list->minimumSizeHint().width());
        }
      }
      for (const QLabel* label : e.findChildren<QLabel*>()) {
        if (label->isHidden() || label == e.LB_Error) continue;
        EXPECT_GE(label->width(), label->sizeHint().width())
            << label->text().toStdString() << " is cut";
      }
      EXPECT_GE(e.BT_Apply->width(), e.BT_Apply->minimumSizeHint().width());
    }
    // For a person to look at: TRELVIX_EDITOR_SHOT=<folder> saves the window as it is
    // drawn, its fields holding the widest values.
    const QString shots = qEnvironmentVariable("TRELVIX_EDITOR_SHOT");
    if (!shots.isEmpty()) {
      for (TIpAddressEdit* field : {e.ED_IpAdr, e.ED_NetMask, e.ED_Gateway, e.ED_RemoteHost}) {
        field->setText("255.255.255.255");
      }
      e.ED_HostName->setText("wm-001a2b3c4d5e");
      const QString file = QDir(shots).filePath(QString("smallest-%1pt.png").arg(points));
      EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
    }
    window.reset();
  }
  QApplication::setFont(desktop);
}

// Run with no browser and no document viewer on the PATH, as on a bare desktop.
TEST(DesktopOpener, ReportsThatNoHandlerTookTheDocument) {
  QTemporaryDir nothing;
  const QByteArray path = qgetenv("PATH");
  const QByteArray browser = qgetenv("BROWSER");
  qputenv("PATH", nothing.path().toUtf8());
  qunsetenv("BROWSER");
  qunsetenv("DEFAULT_BROWSER");
  const QString manual = nothing.filePath("trelvix.pdf");
  QFile file(manual);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  TQtDesktopOpener opener;
  EXPECT_FALSE(opener.OpenDocument(manual.toStdString()));
  qputenv("PATH", path);
  if (!browser.isEmpty()) qputenv("BROWSER", browser);
}

}  // namespace
}  // namespace trelvix::gui

/*
 * Drives the layout designer inside the main window through its own widgets: handles are dragged,
 * fields typed into, buttons clicked and modal questions answered. A test writes layout.ini, opens
 * the window with the designer, changes objects and then compares the live widgets, the designer's
 * entries and the file on disk. Entries are looked up by their section name, which links the
 * object list, the designer's positions and the ini sections. An answer to a modal question is set
 * up before the action that raises it, because that action does not return until the question is
 * closed.
 */
#include "TLayoutFormGuiTest.h"
#include "ModalAnswer.h"

#include "modules/LayoutSkin/TControlPosition.h"
#include "modules/LayoutSkin/TLayoutDesignerForm.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Config/TMemIniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <map>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Playlist0 has all its bounds and a stacking number, Player0_0 is detached and has no size,
// Player0_1 has no stacking number, and the toolbar has no section at all, so the tests also meet
// values the file leaves out.
const char* const kDesignedLayout =
    "[Playlist0]\r\nLeft=100\r\nTop=80\r\nWidth=200\r\nHeight=120\r\nZOrder=5\r\n"
    "[Player0_0]\r\nDetached=on\r\nLeft=600\r\nTop=50\r\n"
    "[Player0_1]\r\nLeft=400\r\nTop=300\r\nWidth=150\r\nHeight=60\r\n";

// What the designer keeps of an object: the six values of its section.
struct TSixValues {
  QRect Bounds;
  int ZOrder;
  bool Detached;
  // Lets whole maps of objects be compared with one EXPECT_EQ.
  bool operator==(const TSixValues&) const = default;
};

}  // namespace

class LayoutDesignerGui : public TLayoutFormGuiTest {
protected:
  // The layout has to be on disk before the window opens. A null iLayout writes nothing and opens
  // with whatever file is there.
  void OpenDesigner(const char* iLayout = kDesignedLayout) {
    if (iLayout) WriteLayout(iLayout);
    Open(1, true);
    ASSERT_TRUE(fForm->LayoutDesigner());
  }
  // Usable once OpenDesigner has run, since it dereferences the form's designer.
  TLayoutDesignerForm& Designer() { return *fForm->LayoutDesigner(); }
  TControlPosition& Entry(const QString& iName) {
    for (int i = 0; i < Designer().PositionCount(); ++i)
      if (Designer().Position(i).Section() == iName) return Designer().Position(i);
    // A reference has to be returned even for an unknown name, so the first entry stands in and
    // the recorded failure marks the test as failed.
    ADD_FAILURE() << "no entry " << iName.toStdString();
    return Designer().Position(0);
  }
  TSixValues Values(const QString& iName) {
    TControlPosition& entry = Entry(iName);
    // The bounds come from the widget itself, so a comparison shows what is on screen and not just
    // what the entry remembers.
    return {entry.Control()->geometry(), entry.ZOrder(), entry.Detached()};
  }
  std::map<QString, TSixValues> AllValues() {
    std::map<QString, TSixValues> values;
    for (int i = 0; i < Designer().PositionCount(); ++i) values[Designer().Position(i).Section()] = Values(Designer().Position(i).Section());
    return values;
  }
  QStringList ListTexts() {
    auto* list = Designer().findChild<QListWidget*>("lbObjects");
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts.append(list->item(i)->text());
    return texts;
  }
  // Relies on the list rows having the same order as the designer's positions. An unknown name
  // leaves the selection as it was.
  void Select(const QString& iName) {
    auto* list = Designer().findChild<QListWidget*>("lbObjects");
    for (int i = 0; i < Designer().PositionCount(); ++i)
      if (Designer().Position(i).Section() == iName) list->setCurrentRow(i);
  }
  // Types the text into the field and presses Enter, as a user does.
  void TypeInto(const char* iField, const QString& iText) {
    auto* spin = Designer().findChild<QSpinBox*>(iField);
    auto* edit = spin->findChild<QLineEdit*>();
    // With everything selected, the insert replaces the old number instead of adding digits to it.
    // The Enter key then goes to the spin box, which commits the text.
    edit->selectAll();
    edit->insert(iText);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(spin, &enter);
  }
  void Click(const char* iButton) { Designer().findChild<QPushButton*>(iButton)->click(); }
};

TEST_F(LayoutDesignerGui, EntriesAreSortedByOrdinalComparisonOfTheirNames) {
  OpenDesigner();
  // The detached player's window carries its caption.
  EXPECT_EQ(ListTexts(), QStringList({"Player0_0 (Trevalon)", "Player0_1", "Playlist0", "Toolbar"}));
  QWidget owner;
  TLayoutDesignerForm designer(nullptr, Ref<IInstanceData>(fPlayout), owner);
  QWidget clock;
  clock.setWindowTitle("Clock");
  // Declared after the owner and so destroyed before it: each widget leaves its parent first and
  // is not deleted twice.
  std::vector<std::unique_ptr<QWidget>> controls;
  for (const char* name : {"ScreenObject2", "Playlist0", "ScreenObject10", "Player0_0"}) {
    controls.push_back(std::make_unique<QWidget>(&owner));
    designer.AddControl(name, QString(name) == "ScreenObject2" ? &clock : controls.back().get(), false, 0);
  }
  auto* list = designer.findChild<QListWidget*>("lbObjects");
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts.append(list->item(i)->text());
  // The names were added unsorted. Characters are compared, not numbers: "ScreenObject10" comes
  // before "ScreenObject2" because '1' is less than '2'. The caption in brackets appears just for
  // the widget that has a window title.
  EXPECT_EQ(texts, QStringList({"Player0_0", "Playlist0", "ScreenObject10", "ScreenObject2 (Clock)"}));
}

TEST_F(LayoutDesignerGui, HandlesSitOnTheObjectsBoundsAndDraggingThemChangesThem) {
  OpenDesigner();
  // A detached object has no handles in the client area, so its node is null.
  EXPECT_FALSE(Entry("Player0_0").GetResizeNode(0));
  TControlPosition& playlist = Entry("Playlist0");
  // Nodes 0 to 7 run clockwise from the top-left corner and node 8 is the move handle in the
  // centre. Edge handles start 2 pixels before their point and the centre one 4 pixels: the right
  // edge at 100 + 200 gives 298, the centre at 200,140 gives 196,136.
  struct TNode {
    QPoint Place;
    Qt::CursorShape Cursor;
    QSize Size;
  };
  // Playlist0 lies at 100,80 with 200 x 120: centre 200,140.
  const TNode nodes[] = {
      {{98, 78}, Qt::SizeFDiagCursor, {5, 5}},   {{198, 78}, Qt::SizeVerCursor, {5, 5}},
      {{298, 78}, Qt::SizeBDiagCursor, {5, 5}},  {{298, 138}, Qt::SizeHorCursor, {5, 5}},
      {{298, 198}, Qt::SizeFDiagCursor, {5, 5}}, {{198, 198}, Qt::SizeVerCursor, {5, 5}},
      {{98, 198}, Qt::SizeBDiagCursor, {5, 5}},  {{98, 138}, Qt::SizeHorCursor, {5, 5}},
      {{196, 136}, Qt::SizeAllCursor, {8, 8}},
  };
  for (int i = 0; i < TControlPosition::kNodeCount; ++i) {
    SCOPED_TRACE(i);
    QWidget* node = playlist.GetResizeNode(i);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->parentWidget(), fForm->ClientArea());
    EXPECT_EQ(node->pos(), nodes[i].Place);
    EXPECT_EQ(node->size(), nodes[i].Size);
    EXPECT_EQ(node->cursor().shape(), nodes[i].Cursor);
    EXPECT_TRUE(node->isVisible());
  }
  EXPECT_FALSE(Designer().Changed());
  struct TDrag {
    int Node;
    QPoint Shift;
    QRect Bounds;
  };
  // The drags build on each other, so their order matters. Node 0 moves the left and top edges
  // while the opposite ones stay: from 130,120 with 210 x 140, a shift of -10,-20 gives 120,100
  // with 220 x 160. An edge handle ignores the other direction, so the 50 down on node 3 has no
  // effect.
  const TDrag drags[] = {
      {8, {30, 40}, {130, 120, 200, 120}},  // moved
      {4, {10, 20}, {130, 120, 210, 140}},  // right and bottom edges
      {0, {-10, -20}, {120, 100, 220, 160}},  // left and top edges
      {3, {-20, 50}, {120, 100, 200, 160}},  // the right edge only
      {1, {70, 5}, {120, 105, 200, 155}},  // the top edge only
  };
  for (const TDrag& drag : drags) {
    SCOPED_TRACE(drag.Node);
    Drag(*playlist.GetResizeNode(drag.Node), drag.Shift);
    EXPECT_EQ(playlist.Control()->geometry(), drag.Bounds);
    const QRect bounds = playlist.Control()->geometry();
    // The handles follow the new bounds, with halves rounded down: after the last drag, 105 + 155
    // / 2 - 4 is 178.
    EXPECT_EQ(playlist.GetResizeNode(8)->pos(),
              QPoint(bounds.x() + bounds.width() / 2 - 4, bounds.y() + bounds.height() / 2 - 4));
  }
  EXPECT_TRUE(Designer().Changed());
  // The pressed handle selected its object, whose fields follow the drag; its handles are red.
  EXPECT_EQ(Designer().findChild<QSpinBox*>("udTop")->value(), 105);
  EXPECT_EQ(playlist.GetResizeNode(0)->palette().color(QPalette::Window), QColor(Qt::red));
  EXPECT_EQ(Entry("Player0_1").GetResizeNode(0)->palette().color(QPalette::Window), QColor(Qt::black));
  // Without mouse resizing the handles go.
  Designer().findChild<QCheckBox*>("cbResizing")->setChecked(false);
  // The handle is hidden, not removed, so the node can still be asked for.
  EXPECT_FALSE(playlist.GetResizeNode(8)->isVisible());
}

TEST_F(LayoutDesignerGui, FieldsSetTheSelectedObjectAndANonNumberChangesNothing) {
  OpenDesigner();
  Select("Player0_1");
  QWidget* player = Entry("Player0_1").Control();
  EXPECT_EQ(Designer().findChild<QSpinBox*>("udWidth")->value(), 150);
  struct TCase {
    const char* Field;
    const char* Text;
    QRect Bounds;
  };
  // Each case starts from the bounds the one before left. "x9" is refused as a whole; its digit is
  // not picked out.
  const TCase cases[] = {
      {"udLeft", "abc", {400, 300, 150, 60}},
      {"udLeft", "123", {123, 300, 150, 60}},
      {"udHeight", "x9", {123, 300, 150, 60}},
      {"udHeight", "90", {123, 300, 150, 90}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Field << " " << c.Text);
    TypeInto(c.Field, c.Text);
    EXPECT_EQ(player->geometry(), c.Bounds);
  }
  EXPECT_TRUE(Designer().Changed());
  Designer().findChild<QSpinBox*>("udTop")->stepUp();
  EXPECT_EQ(player->y(), 301);
  // The top-left handle moved along, 2 pixels before 123,301.
  EXPECT_EQ(Entry("Player0_1").GetResizeNode(0)->pos(), QPoint(121, 299));
  // The stacking number takes effect as it is typed: below Playlist0 (5) at first, above it with 7.
  EXPECT_LT(StackIndex("Player0_1"), StackIndex("Playlist0"));
  Designer().findChild<QSpinBox*>("udZOrder")->findChild<QLineEdit*>()->setText("7");
  EXPECT_EQ(Entry("Player0_1").ZOrder(), 7);
  EXPECT_GT(StackIndex("Player0_1"), StackIndex("Playlist0"));
  // Each object's handles lie above it.
  EXPECT_GT(fForm->ClientArea()->children().indexOf(Entry("Playlist0").GetResizeNode(8)),
            fForm->ClientArea()->children().indexOf(Entry("Playlist0").Control()));
}

TEST_F(LayoutDesignerGui, SaveExportAndImportRoundTripTheSixValuesOfEveryObject) {
  OpenDesigner();
  Drag(*Entry("Playlist0").GetResizeNode(8), {25, 35});
  Select("Player0_0");
  // Undocks the one detached object, so the saved layout differs from the opened one in this value
  // as well as in the bounds.
  Designer().findChild<QCheckBox*>("cbDetach")->setChecked(false);
  const std::map<QString, TSixValues> designed = AllValues();
  AnswerNextModal([](QWidget* iDialog) {
    EXPECT_TRUE(DialogText(iDialog).contains("Do you want to save the layout into layout.ini?"));
    ClickButton(iDialog, "OK");
  });
  Click("btnSave");
  EXPECT_FALSE(Designer().Changed());
  // On disk at once, with every object's section.
  TMemIniFile saved(TempPath("config/layout.ini"));
  for (const auto& [name, values] : designed) {
    SCOPED_TRACE(name.toStdString());
    bool found = false;
    EXPECT_EQ(saved.ReadRaw(name, "Left", found), QString::number(values.Bounds.x()));
    EXPECT_EQ(saved.ReadRaw(name, "Height", found), QString::number(values.Bounds.height()));
    EXPECT_EQ(saved.ReadRaw(name, "ZOrder", found), QString::number(values.ZOrder));
    EXPECT_EQ(saved.ReadRaw(name, "Detached", found), values.Detached ? "on" : "off");
  }
  const QString exported = TempPath("exported.ini");
  Designer().ExportLayout(exported);
  // Every value is overwritten first, so the designed ones can come back through the import alone.
  for (int i = 0; i < Designer().PositionCount(); ++i) {
    TControlPosition& entry = Designer().Position(i);
    entry.Control()->setGeometry(1, 2, 3, 4);
    entry.SetZOrder(99);
    entry.SetDetached(true);
  }
  Designer().ImportLayout(exported);
  EXPECT_EQ(AllValues(), designed);
  // An import counts as a change even though these values equal the ones just saved.
  EXPECT_TRUE(Designer().Changed());
}

TEST_F(LayoutDesignerGui, AnImportWithoutAnObjectsSectionKeepsItsBoundsButNotItsStackingNumber) {
  OpenDesigner();
  const QString file = TempPath("partial.ini");
  QFile partial(file);
  ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
  partial.write("[Playlist0]\r\nLeft=7\r\nTop=8\r\nWidth=300\r\nHeight=250\r\nZOrder=0\r\nDetached=yes\r\n"
                "[Player0_1]\r\nLeft=x\r\nDetached=true\r\n");
  partial.close();
  const TSixValues toolbar = Values("Toolbar");
  const TSixValues player = Values("Player0_1");
  Designer().ImportLayout(file);
  // "yes" is no detach setting: the current one stays; a malformed number keeps the value.
  EXPECT_EQ(Values("Playlist0"), (TSixValues{{7, 8, 300, 250}, 0, false}));
  // Player0_1 has no ZOrder in the file and gets its index in the sorted list, 1; the toolbar gets
  // 3 in the same way. The malformed Left does not stop the Detached value after it from being
  // read.
  EXPECT_EQ(Values("Player0_1"), (TSixValues{player.Bounds, 1, true}));
  EXPECT_EQ(Values("Toolbar"), (TSixValues{toolbar.Bounds, 3, false}));
  // A FIFO is refused instead of waited on, and a missing file is no empty layout.
  const std::map<QString, TSixValues> imported = AllValues();
  const QString fifo = TempPath("layout.fifo");
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  for (const QString& unreadable : {fifo, TempPath("missing.ini")}) {
    EXPECT_ANY_THROW(Designer().ImportLayout(unreadable)) << unreadable.toStdString();
    // A refused import leaves every object as it was, with nothing half applied.
    EXPECT_EQ(AllValues(), imported);
  }
}

TEST_F(LayoutDesignerGui, ClosingAfterChangesAsksAndCancelKeepsTheWindowOpen) {
  struct TCase {
    const char* Answer;
    bool Closed;
    bool Saved;
  };
  for (const TCase& c : {TCase{"Cancel", false, false}, TCase{"No", true, false}, TCase{"Yes", true, true}}) {
    SCOPED_TRACE(c.Answer);
    OpenDesigner();
    Drag(*Entry("Playlist0").GetResizeNode(8), {5, 5});
    AnswerNextModal([&](QWidget* iDialog) {
      EXPECT_TRUE(DialogText(iDialog).contains("Do you want to save the layout into layout.ini?"));
      ClickButton(iDialog, c.Answer);
    });
    EXPECT_EQ(fForm->close(), c.Closed);
    EXPECT_EQ(fForm->isVisible(), !c.Closed);
    TMemIniFile saved(TempPath("config/layout.ini"));
    bool found = false;
    // The drag moved Left from 100 to 105, and the file holds the new value after "Yes" alone.
    EXPECT_EQ(saved.ReadRaw("Playlist0", "Left", found), c.Saved ? "105" : "100");
    // Rebuilds the fixture by hand so that each answer meets a fresh window and layout file. The
    // last SetUp is matched by the TearDown the test framework runs itself.
    TearDown();
    SetUp();
  }
}

TEST_F(LayoutDesignerGui, AutomaticLayoutDeletesTheLayoutFileAndSaysSo) {
  OpenDesigner();
  Drag(*Entry("Playlist0").GetResizeNode(8), {5, 5});
  QString message;
  AnswerNextModal([&](QWidget* iDialog) {
    ClickButton(iDialog, "Yes");
    // The second answer is set up from within the first, because the message follows the confirmed
    // question.
    AnswerNextModal([&](QWidget* iMessage) {
      message = DialogText(iMessage);
      ClickButton(iMessage, "OK");
    });
  });
  Click("btnAutomatic");
  EXPECT_FALSE(QFile::exists(TempPath("config/layout.ini")));
  EXPECT_TRUE(message.contains("Layout file has been deleted. Restart Trevalon to enable automatic layout."));
  // The dragged position still stands, yet it no longer counts as an unsaved change.
  EXPECT_FALSE(Designer().Changed());
  // The running window keeps its objects.
  EXPECT_EQ(Entry("Playlist0").Control()->pos(), QPoint(105, 85));
}

TEST_F(LayoutDesignerGui, DiscardReadsTheSavedLayoutBackAndNoKeepsTheChanges) {
  // Every object has its stacking number in the file (without one Discard gives the list index).
  OpenDesigner("[Playlist0]\r\nLeft=100\r\nTop=80\r\nWidth=200\r\nHeight=120\r\nZOrder=5\r\n"
               "[Player0_0]\r\nDetached=on\r\nLeft=600\r\nTop=50\r\nZOrder=2\r\n"
               "[Player0_1]\r\nLeft=400\r\nTop=300\r\nWidth=150\r\nHeight=60\r\nZOrder=3\r\n"
               "[Toolbar]\r\nZOrder=0\r\n");
  const std::map<QString, TSixValues> saved = AllValues();
  // "No" has to come first: it leaves the playlist at 115,105, so the second round drags it on to
  // 130,130 before "Yes" brings back 100,80.
  for (const char* answer : {"No", "Yes"}) {
    SCOPED_TRACE(answer);
    Drag(*Entry("Playlist0").GetResizeNode(8), {15, 25});
    // Pressing the handle selected Playlist0, so the player is selected again before its stacking
    // number is set.
    Select("Player0_1");
    Designer().findChild<QSpinBox*>("udZOrder")->setValue(9);
    const std::map<QString, TSixValues> changed = AllValues();
    AnswerNextModal([&](QWidget* iDialog) {
      EXPECT_TRUE(DialogText(iDialog).contains("Do you want discard the layout and load the current layout.ini file?"));
      ClickButton(iDialog, answer);
    });
    Click("btnDiscard");
    const bool discarded = QString(answer) == "Yes";
    EXPECT_EQ(AllValues(), discarded ? saved : changed);
    EXPECT_EQ(Designer().Changed(), !discarded);
  }
  // The fields show what was read back.
  EXPECT_EQ(Designer().findChild<QSpinBox*>("udZOrder")->value(), saved.at("Player0_1").ZOrder);
}

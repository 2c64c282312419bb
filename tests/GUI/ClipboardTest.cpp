/*
 * Checks the clipboard helpers, the popup menu of check lists and the combo box cell editors
 * against live Qt widgets and the application's clipboard. Clipboard data is written between
 * opening and closing, after emptying, and is then read back both through the helpers and as raw
 * mime data. A format registered by name is passed around as the number it got. The editor tests
 * let a table view create the editor and drive it with key events, so a QApplication has to exist.
 */
#include "TestStrings.h"

#include "GUI/Clipboard.h"
#include "GUI/TCheckListBoxPopupMenu.h"
#include "GUI/TComboBoxEditLink.h"

#include "Classes/Formats/ISXMLDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Sends the key to the combo box's editing line (or the combo box itself when it has none).
void PressKey(QComboBox* iCombo, Qt::Key iKey) {
  QKeyEvent press(QEvent::KeyPress, iKey, Qt::NoModifier);
  QApplication::sendEvent(iCombo->lineEdit() ? static_cast<QWidget*>(iCombo->lineEdit()) : iCombo, &press);
  // Runs whatever the key press queued, such as committing or closing an editor, before the caller
  // looks at the model.
  QApplication::processEvents();
}

}  // namespace

TEST(ClipboardGui, RegisteredFormatsHaveOneNumberAndAMimeTypeNamedAfterThem) {
  const TClipboardFormat format = RegisterClipboardFormatName("Trevalon Playlist");
  EXPECT_GE(format, kFirstRegisteredFormat);
  // Names are compared without regard to case, so registering one again returns the number it
  // already has.
  EXPECT_EQ(RegisterClipboardFormatName("trevalon playlist"), format);
  EXPECT_NE(RegisterClipboardFormatName("Trevalon EventList"), format);
  // An empty name gets 0, which lies outside the registered numbers.
  EXPECT_EQ(RegisterClipboardFormatName(""), 0);
  // The mime type is the name in lower case with the blank turned into a hyphen.
  EXPECT_EQ(ClipboardFormatMimeType(format), "application/x-trevalon-playlist");
}

TEST(ClipboardGui, WritesReachTheSystemClipboardTogetherWhenClosed) {
  const TClipboardFormat format = RegisterClipboardFormatName("Trevalon Test");
  ASSERT_TRUE(OpenAppClipboard());
  EmptyAppClipboard();
  // Both formats are set within one open and close pair, so a single mime data object offers them
  // side by side afterwards.
  SetClipboardText(format, "<List><Item/></List>");
  SetClipboardText(CF_UNICODETEXT, "plain text");
  // The new format is already reported while the clipboard is still open.
  EXPECT_TRUE(ClipboardHasFormat(format));
  CloseAppClipboard();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), "plain text");
  EXPECT_EQ(data->data("application/x-trevalon-test"), "<List><Item/></List>");
  EXPECT_EQ(GetClipboardXML(format)->GetDocumentElement()->GetNodeName(), "List");

  // Emptying drops what was there.
  OpenAppClipboard();
  EmptyAppClipboard();
  SetClipboardAnsiText(CF_TEXT, "only text");
  CloseAppClipboard();
  EXPECT_FALSE(ClipboardHasFormat(format));
  EXPECT_EQ(GetClipboardText(CF_TEXT), "only text");
  // A try block instead of EXPECT_THROW, because the message is compared too. Without FAIL a call
  // that returns normally would pass unnoticed.
  try {
    GetClipboardText(format);
    FAIL() << "absent data must raise";
  } catch (const EClipboardError& error) {
    EXPECT_EQ(error.Message(), "Cannot read clipboard data: 0");
  }
}

TEST(ClipboardGui, FileListsRoundTripInOrderWithTheirNameMap) {
  OpenAppClipboard();
  EmptyAppClipboard();
  // The blank in "b c.mp3" checks that a path survives the trip through file URLs, where a blank
  // is escaped.
  SetClipboardFiles(Strings({"/music/a.wav", "/music/b c.mp3", "/music/d.flac"}));
  SetClipboardFileNameMap(Strings({"01 a.wav", "02 b.mp3", "03 d.flac"}));
  CloseAppClipboard();
  EXPECT_TRUE(ClipboardHasFiles());
  EXPECT_EQ(Lines(GetClipboardFiles()), (QStringList{"/music/a.wav", "/music/b c.mp3", "/music/d.flac"}));
  const QMimeData* data = QApplication::clipboard()->mimeData();
  EXPECT_TRUE(data->data("x-special/gnome-copied-files").startsWith("copy\nfile:///music/a.wav"));
  // The names joined by zero characters and ended by two, in UTF-16.
  const QByteArray map = data->data(ClipboardFormatMimeType(FileNameMapFormat()));
  // The byte count is halved because a QChar takes two bytes. Passing the length keeps the zero
  // characters between the names, which would otherwise end the string at the first one.
  const QString names(reinterpret_cast<const QChar*>(map.constData()), map.size() / 2);
  EXPECT_EQ(names,
            QString("01 a.wav") + QChar(0) + "02 b.mp3" + QChar(0) + "03 d.flac" + QChar(0) + QChar(0));

  OpenAppClipboard();
  EmptyAppClipboard();
  CloseAppClipboard();
  EXPECT_FALSE(ClipboardHasFiles());
  // Reading files from an emptied clipboard raises an error; it does not return an empty list.
  EXPECT_THROW(GetClipboardFiles(), EClipboardError);
}

TEST(CheckListMenuGui, ResetRestoresOnlyTheRememberedRows) {
  QListWidget box;
  for (const char* text : {"a", "b", "c"}) {
    auto* item = new QListWidgetItem(text, &box);
    item->setCheckState(Qt::Unchecked);
  }
  box.item(1)->setCheckState(Qt::Checked);
  // The first call makes the menu, and a second one for the same box returns that same object. The
  // states to restore are settled before the next row is added: "b" checked, "a" and "c" not.
  TCheckListBoxPopupMenu& menu = EnsureCheckListBoxPopupMenu(box);
  EXPECT_EQ(&EnsureCheckListBoxPopupMenu(box), &menu);
  int changes = 0;
  menu.OnSelectionChange = [&](TCheckListBoxPopupMenu&) { ++changes; };
  ASSERT_EQ(menu.actions().size(), 3);
  EXPECT_EQ(menu.actions()[2]->text(), "Reset selection");

  // A row added after the menu exists, and "b" is then disabled, to see how the commands treat
  // both.
  auto* late = new QListWidgetItem("d", &box);
  late->setCheckState(Qt::Checked);
  box.item(1)->setFlags(box.item(1)->flags() & ~Qt::ItemIsEnabled);
  menu.actions()[1]->trigger();  // Select none: disabled rows too
  EXPECT_EQ(box.item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(late->checkState(), Qt::Unchecked);
  menu.actions()[0]->trigger();  // Select all
  menu.actions()[2]->trigger();  // Reset selection
  EXPECT_EQ(box.item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(box.item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(late->checkState(), Qt::Checked);  // not remembered: left as it was
  // One notification for each command, however many rows it changed: none, all and reset make
  // three.
  EXPECT_EQ(changes, 3);
}

TEST(CellEditorGui, EnterCommitsTheTextAndEscapeLeavesTheCell) {
  QStandardItemModel model(1, 1);
  model.setData(model.index(0, 0), "start");
  QTableView view;
  view.setModel(&model);
  TComboBoxEditLink editor(Strings({"one", "two"}));
  // The view does not take ownership of a delegate, so the editor can live on the stack.
  view.setItemDelegateForColumn(0, &editor);
  view.show();

  view.edit(model.index(0, 0));
  auto* combo = view.findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  // "start" is not among the two entries, yet it shows, since this editor takes free text.
  EXPECT_EQ(combo->currentText(), "start");
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->maxVisibleItems(), 24);
  combo->setEditText("typed");
  PressKey(combo, Qt::Key_Return);
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "typed");

  // Editing starts anew, so the combo box is looked up again; the pointer from the first edit must
  // not be used after its editor closed.
  view.edit(model.index(0, 0));
  combo = view.findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  combo->setEditText("discarded");
  PressKey(combo, Qt::Key_Escape);
  // Escape drops the text, so the cell still holds what Enter committed before.
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "typed");
}

TEST(CellEditorGui, AListOnlyEditorShowsNoSelectionForAnUnknownText) {
  QStandardItemModel model(2, 1);
  model.setData(model.index(0, 0), "elsewhere");
  model.setData(model.index(1, 0), "two");
  QTableView view;
  view.setModel(&model);
  TComboListBoxEditLink editor(Strings({"one", "two"}));
  view.setItemDelegateForColumn(0, &editor);
  view.show();
  view.edit(model.index(0, 0));
  auto* combo = view.findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  EXPECT_FALSE(combo->isEditable());
  // The cell's text is missing from the list, so nothing is selected; falling back to the first
  // entry would misstate the cell.
  EXPECT_EQ(combo->currentIndex(), -1);
  // Ends the edit without a key press and handles pending events while the view and the delegate
  // still exist.
  view.closePersistentEditor(model.index(0, 0));
  QApplication::processEvents();
}

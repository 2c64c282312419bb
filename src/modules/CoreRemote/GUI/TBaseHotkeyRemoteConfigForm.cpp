/*
 * Edits the shortcut table of a hot-key remote, with each shortcut held as one 16-bit number: a
 * key code plus bits for Shift, Ctrl and Alt. DoLoad turns the remote's entries into table rows,
 * the Add and Delete buttons change only those rows, and DoSave reads them all back and hands the
 * remote a new list. The number travels in the user data of a row's first cell, while the text
 * shown there is for reading only.
 */
#include "modules/CoreRemote/GUI/TBaseHotkeyRemoteConfigForm.h"

#include "modules/CoreRemote/IBaseHotkeyRemote.h"
#include "modules/CoreRemote/TBaseHotkeyRemote.h"
#include "modules/CoreRemote/VirtualKeys.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kVisibleHotkeyCommands = 24;

// The stored code of the first key of the sequence, 0 for none or a key without a code.
std::uint16_t ShortcutOfSequence(const QKeySequence& iSequence) {
  if (iSequence.isEmpty()) return 0;
  const QKeyCombination combination = iSequence[0];
  std::uint16_t code = VirtualKeyOfQtKey(combination.key());
  // Leaves before the modifier bits are added, so that 0 stays the one value for "no shortcut" and
  // Ctrl with an unknown key does not yield a code made of the Ctrl bit alone.
  if (code == 0) return 0;
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  if (modifiers & Qt::ShiftModifier) code |= TBaseHotkeyRemote::kShift;
  if (modifiers & Qt::ControlModifier) code |= TBaseHotkeyRemote::kCtrl;
  if (modifiers & Qt::AltModifier) code |= TBaseHotkeyRemote::kAlt;
  return code;
}

// The shortcut as the program writes it ("Ctrl+F1").
QString ShortcutText(std::uint16_t iShortcut) {
  QString text;
  if (iShortcut & TBaseHotkeyRemote::kCtrl) text += QStringLiteral("Ctrl+");
  if (iShortcut & TBaseHotkeyRemote::kShift) text += QStringLiteral("Shift+");
  if (iShortcut & TBaseHotkeyRemote::kAlt) text += QStringLiteral("Alt+");
  // The low byte alone names the key; the modifiers have been written out above.
  const int key = iShortcut & 0xFF;
  // The range covers F1 to F24: 0x70 - 0x6F = 1 gives "F1", and 0x87 - 0x6F = 24 gives "F24".
  if (key >= 0x70 && key <= 0x87) return text + QStringLiteral("F%1").arg(key - 0x6F);
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return text + QChar(key);
  // Finds the name by running the same mapping forwards that ShortcutOfSequence uses, so the two
  // cannot disagree. If two keys of the list share a code, the earlier one gives the name.
  for (const int qtKey :
       {Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Pause, Qt::Key_Escape, Qt::Key_Space, Qt::Key_PageUp,
        Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down,
        Qt::Key_Print, Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Asterisk, Qt::Key_Plus, Qt::Key_Comma, Qt::Key_Minus,
        Qt::Key_Period})
    if (VirtualKeyOfQtKey(qtKey) == key) return text + QKeySequence(qtKey).toString();
  // A code without a name is shown as its decimal number, so 0xC1 reads "#193".
  return text + QStringLiteral("#%1").arg(key);
}

}  // namespace

// The form is declared for the IBaseHotkeyRemote interface and not for one class of remote, and
// DoLoad and DoSave reach the object through that interface too.
const TConfigFormClass& TBaseHotkeyRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseHotkeyRemoteConfigForm, TBaseConfigForm>(
      QStringLiteral("TBaseHotkeyRemoteConfigForm"), {SupportsObjectAttribute<IBaseHotkeyRemote>()});
  return info;
}

TBaseHotkeyRemoteConfigForm::TBaseHotkeyRemoteConfigForm(QWidget* iOwner, void* iData,
                                                         const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("Hotkey Configuration"));
  gbHotkeys = new QGroupBox(Translate("Hotkeys"), pnlMain);
  lvHotkeys = new QTableWidget(0, 2, gbHotkeys);
  lvHotkeys->setObjectName(QStringLiteral("lvHotkeys"));
  lvHotkeys->setHorizontalHeaderLabels({Translate("Shortcut"), Translate("Command")});
  lvHotkeys->verticalHeader()->hide();
  lvHotkeys->horizontalHeader()->setStretchLastSection(true);
  lvHotkeys->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvHotkeys->setSelectionMode(QAbstractItemView::SingleSelection);
  btnDelete = new QPushButton(Translate("Delete"), gbHotkeys);
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  auto* hotkeys = new QVBoxLayout(gbHotkeys);
  hotkeys->addWidget(lvHotkeys);
  hotkeys->addWidget(btnDelete, 0, Qt::AlignRight);

  gbAddHotkey = new QGroupBox(Translate("Add Hotkey"), pnlMain);
  hkShortcut = new QKeySequenceEdit(gbAddHotkey);
  btnAdd = new QPushButton(Translate("Add"), gbAddHotkey);
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  auto* add = new QHBoxLayout(gbAddHotkey);
  add->addWidget(new QLabel(Translate("Shortcut:"), gbAddHotkey));
  add->addWidget(hkShortcut, 1);
  add->addWidget(btnAdd);

  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(gbHotkeys, 1);
  layout->addWidget(gbAddHotkey);
}

// Appends a row without looking for duplicates and returns its index. btnAddClick checks for them
// first; DoLoad does not, so entries stored with the same shortcut each keep their row.
int TBaseHotkeyRemoteConfigForm::AddRow(std::uint16_t iShortcut, const QString& iCommand) {
  const int row = lvHotkeys->rowCount();
  lvHotkeys->insertRow(row);
  auto* shortcut = new QTableWidgetItem(ShortcutText(iShortcut));
  // This number is what btnAddClick compares and DoSave stores.
  shortcut->setData(Qt::UserRole, int(iShortcut));
  // Read-only, since text typed here would not change the number behind it.
  shortcut->setFlags(shortcut->flags() & ~Qt::ItemIsEditable);
  lvHotkeys->setItem(row, 0, shortcut);
  auto* command = new QComboBox(lvHotkeys);
  command->setEditable(true);
  command->setMaxVisibleItems(kVisibleHotkeyCommands);
  if (const Ref<IStrings> commands = Instance()->GetCommandList())
    for (int i = 0; i < commands->GetCount(); ++i) command->addItem(commands->GetItem(i));
  // Set after the list is filled, because adding the first item makes it current. A command that
  // is not in the list still shows, as the box is editable.
  command->setCurrentText(iCommand);
  lvHotkeys->setCellWidget(row, 1, command);
  return row;
}

void TBaseHotkeyRemoteConfigForm::btnAddClick() {
  const std::uint16_t shortcut = ShortcutOfSequence(hkShortcut->keySequence());
  if (shortcut == 0) {
    ShowMessage(Translate("Select a key first."));
    return;
  }
  for (int row = 0; row < lvHotkeys->rowCount(); ++row)
    if (lvHotkeys->item(row, 0)->data(Qt::UserRole).toInt() == shortcut) {
      // The new shortcut is not added; the user is led to the row that already has it.
      lvHotkeys->selectRow(row);
      return;
    }
  const int row = AddRow(shortcut, QString());
  lvHotkeys->selectRow(row);
  // The new row starts with an empty command, so the cursor goes straight to its box.
  lvHotkeys->cellWidget(row, 1)->setFocus();
}

void TBaseHotkeyRemoteConfigForm::btnDeleteClick() {
  // The current row is -1 when there is none. Removing a row also removes its command box.
  if (lvHotkeys->currentRow() >= 0) lvHotkeys->removeRow(lvHotkeys->currentRow());
}

void TBaseHotkeyRemoteConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IBaseHotkeyRemote> remote = Supports<IBaseHotkeyRemote>(Object());
  if (!remote) return;
  // Rows from an earlier load go first, or a second load would list each entry twice.
  lvHotkeys->setRowCount(0);
  for (const THotkeyEntry& entry : remote->GetShortcuts()) AddRow(entry.Shortcut, entry.Command);
}

void TBaseHotkeyRemoteConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IBaseHotkeyRemote> remote = Supports<IBaseHotkeyRemote>(Object());
  if (!remote) return;
  std::vector<THotkeyEntry> shortcuts;
  // Reads top to bottom, so the remote gets the entries in table order. The casts rely on AddRow,
  // which gives every row a number in column 0 and a QComboBox in column 1. Rows with an empty
  // command are stored as well.
  for (int row = 0; row < lvHotkeys->rowCount(); ++row)
    shortcuts.push_back({std::uint16_t(lvHotkeys->item(row, 0)->data(Qt::UserRole).toInt()),
                         static_cast<QComboBox*>(lvHotkeys->cellWidget(row, 1))->currentText()});
  // Replaces the remote's whole list, which is how deleted rows disappear from it.
  remote->SetShortcuts(shortcuts);
}

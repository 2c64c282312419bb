#pragma once

#include "GUI/Config/TBaseConfigForm.h"

#include <cstdint>

class QGroupBox;
class QKeySequenceEdit;
class QPushButton;
class QTableWidget;

// "Hotkey Configuration" of the hot-key remotes: the table of shortcuts and commands in its order,
// each command chosen from the instance's commands or typed; a shortcut is added once.
class TBaseHotkeyRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseHotkeyRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);

  QGroupBox* gbHotkeys;
  QTableWidget* lvHotkeys;
  QPushButton* btnDelete;
  QGroupBox* gbAddHotkey;
  QKeySequenceEdit* hkShortcut;
  QPushButton* btnAdd;

  // "Add": "Select a key first." without a key; a shortcut already listed selects its row.
  void btnAddClick();
  void btnDeleteClick();

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  int AddRow(std::uint16_t iShortcut, const QString& iCommand);
};

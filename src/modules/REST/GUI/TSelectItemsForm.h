#pragma once

#include "Classes/Base/Ref.h"

#include <QDialog>

class IStrings;
class QListWidget;

// "Select Items": a check list of lines, confirmed with OK or left with Cancel. The permission
// editors of the services that use the user store choose with it.
class TSelectItemsForm : public QDialog {
public:
  explicit TSelectItemsForm(QWidget* iOwner = nullptr);

  // One unchecked row per line.
  void SetItems(const Ref<IStrings>& iItems);
  int Count() const;
  bool GetSelected(int iIndex) const;
  void SetSelected(int iIndex, bool iValue);

  QListWidget* const clbItems;
};

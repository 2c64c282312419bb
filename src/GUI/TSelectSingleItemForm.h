#pragma once

#include "Classes/Base/Ref.h"

#include <QDialog>

class IStrings;
class QListWidget;
class QPushButton;

// A pick-one list. Its size and place are kept for the program's run: the next one opens where the
// last one was closed.
class TSelectSingleItemForm : public QDialog {
public:
  explicit TSelectSingleItemForm(QWidget* iOwner = nullptr);
  ~TSelectSingleItemForm() override;

  void SetItems(const Ref<IStrings>& iItems);
  int ItemIndex() const;
  // Selects the line (-1: none) and enables OK when one is selected.
  void SetItemIndex(int iIndex);

protected:
  void showEvent(QShowEvent* iEvent) override;

private:
  void UpdateOKButton();

  QListWidget* fItems;
  QPushButton* fOK;
};

// True with the chosen line's index when closed with OK.
bool SelectSingleItemDialog(const QString& iCaption, const Ref<IStrings>& iItems, int& oIndex);

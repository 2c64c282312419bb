#pragma once

#include "GUI/TBaseInstanceForm.h"

#include <QString>

#include <utility>
#include <vector>

class ICartwallPageControl;
class QListWidget;
class QPushButton;

// The dialog "Cartwall Page Properties": the page's sequence for its NEXT function, built by
// dragging carts between the available carts and the sequence. Entries stand for a cart by its
// place in fCartwallItems, so carts with equal captions stay apart and an ID named twice in the
// sequence shows twice. Main thread only.
class TEditCartwallPageForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TEditCartwallPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                        const Ref<ICartwallPageControl>& iPageControl);

  // The sequence list's IDs, top to bottom, become the page's sequence.
  void btnApplyClick();
  void btnOkClick();

  // Whether an entry dragged from iSource may be dropped on iTarget.
  bool AcceptsDrop(const QListWidget* iTarget, const QObject* iSource) const;
  // Drops iSource's selected entry on iTarget at the point (in iTarget's viewport).
  void DropEntry(QListWidget* iTarget, QListWidget* iSource, QPoint iPosition);

  QListWidget* lbSequence;
  QListWidget* lbAvailableItems;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnApply;

protected:
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  void FillLists();
  void AddEntry(QListWidget* iList, int iRow, int iPosition);

  const Ref<ICartwallPageControl> fPageControl;
  // ID and caption of each cart of the page, in page order, one entry per ID.
  std::vector<std::pair<QString, QString>> fCartwallItems;
};

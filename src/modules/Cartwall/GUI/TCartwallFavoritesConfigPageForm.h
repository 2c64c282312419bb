#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

#include <QStringList>

class QListWidget;
class QPushButton;

// "Cartwall" / "Favorites": the page files and folders the cartwall window offers as favourites
// (category "gui", section "Cartwall Favorites", "Item0", "Item1", … in list order). The list ends
// at the first empty entry and saving writes the section anew, so entries stored after a gap are
// dropped; saving names them in the system log.
class TCartwallFavoritesConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TCartwallFavoritesConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  void btnAddPageClick();
  void btnAddFolderClick();
  // Deletes every selected entry.
  void btnRemoveClick();
  // Exchanges two entries and selects the one at iTarget (an entry dragged onto another).
  void ExchangeEntries(int iSource, int iTarget);

  QListWidget* lbFavorites;
  QPushButton* btnAddPage;
  QPushButton* btnAddFolder;
  QPushButton* btnRemove;

protected:
  void FormCreate() override;

private:
  // The stored entries the list does not hold: those after the first empty one.
  QStringList fDroppedEntries;
};

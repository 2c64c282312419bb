#pragma once

#include "modules/CoreGUI/Browsers/TBasePlaylistBrowserForm.h"

#include "Classes/Base/TDateTime.h"

#include <memory>
#include <vector>

class IBaseMessage;
class IDatabase;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QToolButton;
class TMessageQueue;

// The "Database Playlist" pane: the stored playlist of one hour of one database (and sub-playlist),
// chosen by date and hour, which can be loaded into or appended to the first playlist of the
// playout. Hours are those of the instance's clock (with the time correction of "Adjust Internal
// Time"). Reloads when another computer saves the shown hour. Main thread.
class TDatabasePlaylistBrowserForm : public TBasePlaylistBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();

  TDatabasePlaylistBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TDatabasePlaylistBrowserForm() override;

  TBrowserImage GetImage() override { return biFile; }
  void Reload() override { LoadSlot(fPlaylistSlot); }
  void FormCreate() override;

  // Shows the hour that starts at iSlot of the chosen entry; a failure shows "Error: %s".
  void LoadSlot(TDateTime iSlot);
  TDateTime PlaylistSlot() const { return fPlaylistSlot; }
  // The database and sub-playlist of an entry of cbDatabaseID.
  const Ref<IDatabase>& DatabaseOfEntry(int iEntry) const { return fDatabases.at(std::size_t(iEntry)); }

  QComboBox* cbDatabaseID = nullptr;
  QDateEdit* dtpPlaylistDate = nullptr;
  QToolButton* btnPrevious = nullptr;
  QComboBox* cbPlaylistHour = nullptr;
  QToolButton* btnNext = nullptr;
  QToolButton* btnMenu = nullptr;
  QLabel* lblErrorMessage = nullptr;
  QMenu* mnuActions = nullptr;
  QAction* miLoad = nullptr;
  QAction* miInsert = nullptr;
  QAction* btnAppend = nullptr;
  QAction* miMerge = nullptr;
  QAction* miCopy = nullptr;

protected:
  QString GetColumnSection() override { return QStringLiteral("DatabasePlaylistBrowser"); }

private:
  void CreateControls();
  void FillDatabaseEntries();
  // The full hour of the instance's clock.
  TDateTime CurrentSlot() const;
  void HourSelected(int iLine);
  void DateChanged();
  // Loads into (iAppend: appends to) the first playlist of the playout.
  void CopyToFirstPlaylist(bool iAppend);
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage);

  TDateTime fPlaylistSlot = 0;
  std::vector<Ref<IDatabase>> fDatabases;
  std::unique_ptr<TMessageQueue> fInstanceQueue;
  // While the controls are set from the slot, their change signals load nothing.
  bool fShowingSlot = false;
};

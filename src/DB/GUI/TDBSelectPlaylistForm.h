#pragma once

#include "DB/GUI/TBaseDBForm.h"

#include "Classes/Base/TDateTime.h"

#include <QStringList>

#include <array>

class IStandardAttributeList;
class IStrings;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;
class QTableWidget;
class QToolButton;

// What the week grid knows of one stored hour playlist.
struct TDBSelectPlaylistData {
  int Count = 0;
  double Duration = 0;
  Ref<IStrings> Attributes;
  // The findings of the last error check in the dialog; none while no check ran.
  Ref<IStrings> Errors;
};

// "Select Playlist": one week of one sub-playlist of the connection's station as a grid of 24 hours
// by 7 days (Monday first), each cell a summary of the stored hour by the view chosen below the grid
// ("Duration", "Error Check" or one playlist attribute; kept as "ViewMode" in "preferences",
// "DBSelectPlaylist <unique ID>"). Pages through weeks keeping the day and hour, checks playlists for
// errors, updates their advertising (with the advertising module) and deletes them (DJ and above),
// each for the focused hour, its day or the whole week. Closes with OK on a double click outside
// the error view; the caller then reads SelectedSlot and SelectedSubPlaylist. Main thread.
class TDBSelectPlaylistForm : public TBaseDBForm {
public:
  enum TGridIcon : int { giOK, giError, giEmpty, giUnknown };
  enum TViewMode : int { vmDuration, vmErrorCheck, vmFirstAttribute };

  static const TDBFormClass& FormClassInfo();

  TDBSelectPlaylistForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                        int iSubPlaylist, TDateTime iSlot);
  ~TDBSelectPlaylistForm() override;

  TDateTime SelectedSlot() const { return fSelectedSlot; }
  int SelectedSubPlaylist() const { return fSubPlaylist; }
  TDateTime Week() const { return fWeek; }
  // Day 1 = Monday to 7 = Sunday, hour 0 to 23.
  const TDBSelectPlaylistData& Data(int iDay, int iHour) const { return fData[std::size_t(iDay - 1)][std::size_t(iHour)]; }
  QString CellText(int iDay, int iHour) const;
  TGridIcon CellIcon(int iDay, int iHour) const;
  bool CellHasPlaylist(int iDay, int iHour) const { return Data(iDay, iHour).Count > 0; }

  void LoadWeek(TDateTime iMonday);
  void PreviousWeek();
  void NextWeek();
  // Focuses the cell of that day and hour of the shown week.
  void FocusCell(int iDay, int iHour);
  void SetViewMode(int iMode);
  int ViewMode() const;
  void SetSubPlaylist(int iIndex);
  void CellDoubleClicked();
  // The range operations over days [iFirstDay, iLastDay] and hours [iFirstHour, iLastHour].
  void ErrorCheck(int iFirstDay, int iLastDay, int iFirstHour, int iLastHour);
  void UpdateAdvertising(int iFirstDay, int iLastDay, int iFirstHour, int iLastHour);
  // Scope 0 = the selected hour, 1 = its day, 2 = the week; after the confirmation.
  void Delete(int iScope);

  QTabBar* tcSubPlaylist;
  QTableWidget* vstGrid;
  QTabBar* tsViewMode;
  QLabel* pnlTop;
  QToolButton* btnPrevious;
  QToolButton* btnNext;
  QMenu* mnuGrid;
  QAction* miErrorCheckSlot;
  QAction* miErrorCheckDay;
  QAction* miErrorCheckWeek;
  QAction* miUpdateAdvertisingSlot;
  QAction* miUpdateAdvertisingDay;
  QAction* miUpdateAdvertisingWeek;
  QAction* miDeleteSlot;
  QAction* miDeleteDay;
  QAction* miDeleteWeek;
  QPushButton* btnOK;
  QPushButton* btnCancel;

protected:
  void resizeEvent(QResizeEvent* iEvent) override;

private:
  QString PreferenceSection() const;
  // The focused day (1-7) and hour, false without a focused cell.
  bool FocusedCell(int& oDay, int& oHour) const;
  void UpdateCells();
  void ResizeColumns();
  TDateTime SlotOfCell(int iDay, int iHour) const { return fWeek + (iDay - 1) + iHour * kOneHour; }

  Ref<IStrings> fSubPlaylists;
  int fSubPlaylist;
  TDateTime fSelectedSlot;
  TDateTime fWeek = 0;
  std::array<std::array<TDBSelectPlaylistData, 24>, 7> fData;
  Ref<IStandardAttributeList> fStandardAttributes;
  QStringList fAttributeNames;
};

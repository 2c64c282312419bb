#pragma once

#include "DB/GUI/TBaseDBForm.h"

#include "Classes/Base/TDateTime.h"

#include <QStringList>

#include <vector>

class IFactoryClass;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "Export Playlists": writes the stored playlists of the ticked hours of the days from the first to
// the last day, one file per hour, in a registered playlist export format, each named by the file
// name template expanded for its hour (default "%Y-%M-%D-%h") in the output folder. Settings are
// kept in "preferences", "DBPlaylistExport <unique ID>". Main thread.
class TDBBatchPlaylistExportForm : public TBaseDBForm {
public:
  static const TDBFormClass& FormClassInfo();

  TDBBatchPlaylistExportForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                             TDateTime iFirstSlot, int iSubPlaylist);
  ~TDBBatchPlaylistExportForm() override;

  // Day buttons: "Today", "Tomorrow", "Next Monday" set the first day; "One Day" and "One Week" the last.
  void SetFirstDay(TDateTime iDay);
  void SetLastDay(TDateTime iDay);
  TDateTime FirstDay() const;
  TDateTime LastDay() const;
  void SetHours(int iFirst, int iLast, bool iTicked);
  // "Export": checks the input, writes the files and closes with OK.
  void Export();
  QString FileFormatText(int iIndex) const;

  QDateEdit* dtpFirstDay;
  QDateEdit* dtpLastDay;
  QCheckBox* cbHours[24];
  QLineEdit* edOutputFolder;
  QLineEdit* edFilenameFormat;
  QComboBox* cbFileFormat;
  QComboBox* cbSubPlaylist;
  QPushButton* btnExport;
  QPushButton* btnCancel;

private:
  void StorePreferences();

  TDateTime fFirstSlot;
  int fSubPlaylist;
  QString fPreferencesSection;
  std::vector<Ref<IFactoryClass>> fExporters;
  QStringList fExtensions;
};

#pragma once

#include "DB/GUI/TBaseModalDBForm.h"

#include "Classes/Formats/TrevalonTypes.h"

#include <QStringList>

#include <vector>

class IFactoryClass;
class IInterface;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Import Playlist Contents": playlist files of one format for the database window to read into
// the day's hour slots, whether a file holds a day, an hour or a block, and how an hour is split.
// The open dialog lists one entry per filter line of each registered playlist importer; the last
// choices are kept in "preferences", "DBPlaylistImport". Main thread.
class TDBPlaylistImportSelectFilesForm : public TBaseModalDBForm {
public:
  static const TFormClass& FormClassInfo();

  TDBPlaylistImportSelectFilesForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                   const Ref<IDBConnection>& iDatabase);
  ~TDBPlaylistImportSelectFilesForm() override;

  // "Select...": the open dialog, then FilesChosen.
  void SelectFiles();
  // The files chosen under the filter entry (counted from 1): listed with the format's description.
  void FilesChosen(const QStringList& iFiles, int iFilterIndex);
  // The open dialog's filter: description and mask of each entry, "|" between all parts.
  const QString& Filter() const { return fFilter; }
  int FilterIndex() const { return fFilterIndex; }

  QPushButton* OKButton() const { return btnOk; }
  QStringList GetFilenames() const { return fFilenames; }
  // A new importer of the chosen entry's class; raises "Invalid file format." without one.
  Ref<IInterface> GetImporter() const;
  TPlaylistImportStyle GetImportStyle() const;
  TPlaylistSplitMode GetHourSplitMode() const;
  QString GetHourSplitParameter() const;

  QListWidget* lbFiles;
  QPushButton* btnSelect;
  QLabel* lblFileFormat;
  QComboBox* cbImportStyle;
  QComboBox* cbHourSplitMode;
  QLineEdit* edHourSplitParameter;

protected:
  void accept() override;

private:
  std::vector<Ref<IFactoryClass>> fImporters;
  QString fFilter;
  QStringList fFilterNames;
  int fFilterIndex = 1;
  QStringList fFilenames;
};

#pragma once

#include "DB/GUI/TBaseDBForm.h"
#include "DB/GUI/TTemplateKindInfo.h"
#include "Classes/Base/TDateTime.h"

#include <array>

class IPersistentArray;
class QGroupBox;
class QListWidget;
class QPushButton;

// "Select Templates": the hour, music and transition template to generate one slot's playlist
// from, each list starting on the template assigned to the slot ("(none)" for music and
// transitions). OK needs an hour template. Request errors raise out of the constructor. Main thread.
class TDBSelectTemplatesForm : public TBaseDBForm {
public:
  TDBSelectTemplatesForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                         TDateTime iSlot, int iSubPlaylist);

  // The chosen template's ID; empty for nothing or "(none)".
  QString GetTemplateID(TDBTemplateKind iKind) const;
  QListWidget* ListBox(TDBTemplateKind iKind) const { return fInfo[iKind].ListBox; }

  QWidget* const pnlTemplates;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

private:
  struct TKindControls {
    Ref<IPersistentArray> Templates;
    QGroupBox* GroupBox = nullptr;
    QListWidget* ListBox = nullptr;
  };
  void UpdateOk();

  const TDateTime fSlot;
  const int fSubPlaylist;
  std::array<TKindControls, 3> fInfo;
};

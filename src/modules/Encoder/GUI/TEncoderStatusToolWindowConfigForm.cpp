/*
 * Edits the option flags of an encoder status window on a sheet placed ahead of those of the base
 * dialog. The constructor builds an empty check list; DoLoad fills it from the window's current
 * option set, and DoSave turns the ticks back into a set for the window. In both, the base class
 * runs first, and fForm is cast to the status window before its options are touched.
 */
#include "modules/Encoder/GUI/TEncoderStatusToolWindowConfigForm.h"

#include "modules/Encoder/GUI/TEncoderStatusToolWindowForm.h"

#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/Config/TabSheets.h"

#include "Classes/Base/Translate.h"

#include <QGroupBox>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TEncoderStatusToolWindowConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TEncoderStatusToolWindowConfigForm, TBaseToolWindowConfigForm>(
          QStringLiteral("TEncoderStatusToolWindowConfigForm"),
          {SupportsToolWindowAttribute(TEncoderStatusToolWindowForm::FormClassInfo())});
  return info;
}

TEncoderStatusToolWindowConfigForm::TEncoderStatusToolWindowConfigForm(QWidget* iOwner, void* iData,
                                                                       const Ref<IInterface>& iObject,
                                                                       const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsOptions = InsertSheet(*pcMain, 0, QStringLiteral("tsOptions"), Translate("Options"));
  gbOptions = new QGroupBox(Translate("Options"), tsOptions);
  gbOptions->setObjectName(QStringLiteral("gbOptions"));
  clbOptions = new QListWidget(gbOptions);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  (new QVBoxLayout(gbOptions))->addWidget(clbOptions);
  (new QVBoxLayout(tsOptions))->addWidget(gbOptions);
}

void TEncoderStatusToolWindowConfigForm::DoLoad() {
  TBaseToolWindowConfigForm::DoLoad();
  // The cast gives null when fForm is unset or another kind of window; the list then stays as it
  // was.
  if (const auto* window = dynamic_cast<TEncoderStatusToolWindowForm*>(fForm))
    TGUIEnumSet<TStreamingToolWindowOptions>::ToCheckListBox(*clbOptions, window->Options());
}

void TEncoderStatusToolWindowConfigForm::DoSave() {
  TBaseToolWindowConfigForm::DoSave();
  // Going through SetOptions makes the open window rearrange its buttons and refresh at once.
  if (auto* window = dynamic_cast<TEncoderStatusToolWindowForm*>(fForm))
    window->SetOptions(TGUIEnumSet<TStreamingToolWindowOptions>::FromCheckListBox(*clbOptions));
}

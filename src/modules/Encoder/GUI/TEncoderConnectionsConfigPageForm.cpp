/*
 * Fits the general object list page to the encoder's connections. FormCreate supplies the list to
 * edit, and CreateTreeView supplies a tree with the connection columns.
 */
#include "modules/Encoder/GUI/TEncoderConnectionsConfigPageForm.h"

#include "modules/Encoder/GUI/EncoderPageTools.h"
#include "modules/Encoder/GUI/TEncoderConnectionListTreeView.h"
#include "modules/Encoder/IBassStreamingEncoder.h"
#include "modules/Encoder/IEncoderConnectionList.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"

const TConfigPageFormClass& TEncoderConnectionsConfigPageForm::FormClassInfo() {
  static const auto info =
      TConfigPageFormClass::Declare<TEncoderConnectionsConfigPageForm, TConfigObjectListConfigPageForm>(
          QStringLiteral("TEncoderConnectionsConfigPageForm"), {});
  return info;
}

QString TEncoderConnectionsConfigPageForm::GetPath() {
  // The page has no place in a tree of its own, so asking for its path counts as a mistake by the
  // caller.
  throw Exception(Translate("Invalid call"));
}

TEncoderConnectionsConfigPageForm::TEncoderConnectionsConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                                     const Ref<IInstanceData>& iInstance)
    : TConfigObjectListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

void TEncoderConnectionsConfigPageForm::FormCreate() {
  // Set before the base's FormCreate runs, so that the base finds the encoder's list in place.
  fConfigObjectList = InstanceEncoder(Instance())->GetConnections();
  TConfigObjectListConfigPageForm::FormCreate();
}

void TEncoderConnectionsConfigPageForm::CreateTreeView() {
  // The run time flag is passed on because it decides whether the tree has the status and listener
  // columns.
  fTreeView = new TEncoderConnectionListTreeView(this, Runtime(), Instance());
}

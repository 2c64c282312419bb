/*
 * Adds four text rows for a track marker to the general sheet of the cue item dialog. The base
 * constructor must have made that sheet and its form layout, since the rows are appended to them.
 * DoLoad and DoSave are mirror images: base part first, then one string per field, skipped as a
 * whole when the object is no ITrackCueDataItem.
 */
#include "GUI/ActionEditors/TTrackCueDataItemConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Playlist/ICueData.h"
#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {

// Makes one captioned edit and appends it, so the order of the calls is the order of the rows.
// iParent should be the widget that carries ioLayout. The layout creates the label itself and
// makes the edit its buddy.
QLineEdit* NewRow(QFormLayout& ioLayout, QWidget* iParent, const QString& iName, const QString& iCaption) {
  auto* edit = new QLineEdit(iParent);
  edit->setObjectName(iName);
  ioLayout.addRow(iCaption, edit);
  return edit;
}

}  // namespace

const TConfigFormClass& TTrackCueDataItemConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TTrackCueDataItemConfigForm, TBaseCueDataItemConfigForm>(
      QStringLiteral("TTrackCueDataItemConfigForm"), {SupportsObjectAttribute<ITrackCueDataItem>()});
  return info;
}

TTrackCueDataItemConfigForm::TTrackCueDataItemConfigForm(QWidget* iOwner, void* iData,
                                                         const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseCueDataItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  edTitle = NewRow(*fGeneralLayout, tsGeneral, QStringLiteral("edTitle"), Translate("Title:"));
  edArtist = NewRow(*fGeneralLayout, tsGeneral, QStringLiteral("edArtist"), Translate("Artist:"));
  edFilename = NewRow(*fGeneralLayout, tsGeneral, QStringLiteral("edFilename"), Translate("Filename:"));
  edDatabaseID = NewRow(*fGeneralLayout, tsGeneral, QStringLiteral("edDatabaseID"), Translate("ID:"));
}

void TTrackCueDataItemConfigForm::DoLoad() {
  TBaseCueDataItemConfigForm::DoLoad();
  const Ref<ITrackCueDataItem> marker = Supports<ITrackCueDataItem>(Object());
  if (!marker) return;
  edTitle->setText(marker->GetTitle());
  edArtist->setText(marker->GetArtist());
  edFilename->setText(marker->GetFilename());
  edDatabaseID->setText(marker->GetDatabaseID());
}

void TTrackCueDataItemConfigForm::DoSave() {
  TBaseCueDataItemConfigForm::DoSave();
  const Ref<ITrackCueDataItem> marker = Supports<ITrackCueDataItem>(Object());
  if (!marker) return;
  marker->SetTitle(edTitle->text());
  marker->SetArtist(edArtist->text());
  marker->SetFilename(edFilename->text());
  // The ID travels as text in both directions, with no check of its form here.
  marker->SetDatabaseID(edDatabaseID->text());
}

/*
 * Edits a live feed item: its record device, its delay and its fade-in. The fade-in is bound to an
 * attribute, whereas device and delay go through ILiveFeedPlaylistItem in DoLoadItem and
 * DoSaveItem, which convert between the item's values and the widgets. SupportsItem tests for that
 * same interface, so the casts in both methods rely on its answer.
 */
#include "GUI/Editors/TLiveFeedEditPlaylistItemPageForm.h"

#include "Playlist/IStreamPlaylistItems.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// Sets how many inputs the list offers, and with it the highest device index that can be chosen.
constexpr int kLiveFeedInputCount = 8;

// "0.###" with the user's decimal separator.
QString DelayText(TTimeValue iSeconds) {
  // Three decimals are always written first, so the loop stops at the separator at the latest: 1.5
  // goes from "1.500" to "1.5", and 10 from "10.000" through "10." to "10", keeping its own zero.
  QString text = QLocale().toString(iSeconds, 'f', 3);
  const QString separator = QLocale().decimalPoint();
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(separator)) text.chop(separator.size());
  return text;
}

}  // namespace

const TFormClass& TLiveFeedEditPlaylistItemPageForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TLiveFeedEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
      QStringLiteral("TLiveFeedEditPlaylistItemPageForm"),
      {ClassIDAttribute(QStringLiteral("LiveFeed")), ClassDescriptionAttribute(QStringLiteral("Live Feed")),
       ClassPriorityAttribute(1)});
  return info;
}

TLiveFeedEditPlaylistItemPageForm::TLiveFeedEditPlaylistItemPageForm(QWidget* iOwner,
                                                                     const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance),
      cbRecordDevice(new QComboBox(this)),
      edDelay(new QLineEdit(this)),
      edFadeIn(new QLineEdit(this)) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(Translate("Settings"), this);
  auto* form = new QFormLayout(group);
  form->addRow(Translate("Record device:"), cbRecordDevice);
  form->addRow(Translate("Delay (seconds):"), edDelay);
  form->addRow(Translate("Fade in duration (seconds):"), edFadeIn);
  layout->addWidget(group);
  layout->addStretch(1);
  // Inputs are numbered from 1, list positions from 0, so "Live Feed Input 1" is at position 0.
  for (int input = 1; input <= kLiveFeedInputCount; ++input)
    cbRecordDevice->addItem(FormatText(Translate("Live Feed Input %d"), {input}));
  LinkToAttribute(edFadeIn, QStringLiteral("FadeIn"));
}

bool TLiveFeedEditPlaylistItemPageForm::SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>&) {
  return bool(Supports<ILiveFeedPlaylistItem>(iItem));
}

void TLiveFeedEditPlaylistItemPageForm::DoLoadItem() {
  TBaseEditPlaylistItemPageForm::DoLoadItem();
  const Ref<ILiveFeedPlaylistItem> feed = InterfaceCast<ILiveFeedPlaylistItem>(Item());
  // Converts the device number to a list position. A device index of 0 becomes -1, which selects
  // nothing in a QComboBox, and DoSaveItem turns that back into 0.
  cbRecordDevice->setCurrentIndex(feed->GetRecordDeviceIndex() - 1);
  const TTimeValue delay = feed->GetDelay();
  // Zero and negative delays both show as a blank field.
  edDelay->setText(delay <= 0 ? QString() : DelayText(delay));
}

void TLiveFeedEditPlaylistItemPageForm::DoSaveItem() {
  TBaseEditPlaylistItemPageForm::DoSaveItem();
  const Ref<ILiveFeedPlaylistItem> feed = InterfaceCast<ILiveFeedPlaylistItem>(Item());
  // An empty field is no delay; text that does not read is refused rather than taken as none.
  const QString text = edDelay->text().trimmed();
  double delay = 0;
  // Checked before either setter runs, so refused text changes neither the device nor the delay.
  if (!text.isEmpty() && !TryStrToFloatInvariant(text, delay))
    throw EConvertError(FormatText(Translate("'%s' is not a valid floating point value"), {text}));
  feed->SetRecordDeviceIndex(cbRecordDevice->currentIndex() + 1);
  // A blank field arrives here as 0, which DoLoadItem shows as blank again.
  feed->SetDelay(delay);
}

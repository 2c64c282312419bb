/*
 * Lays out the page for stream items and binds its three fields to the item's attributes. There is
 * no loading or saving code here: LinkToAttribute ties each widget to an attribute name, and the
 * base class is left to do the rest. SupportsItem limits the page to items that are streams.
 */
#include "GUI/Editors/TStreamEditPlaylistItemPageForm.h"

#include "Playlist/IStreamPlaylistItems.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

const TFormClass& TStreamEditPlaylistItemPageForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TStreamEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
      QStringLiteral("TStreamEditPlaylistItemPageForm"),
      {ClassIDAttribute(QStringLiteral("Stream")), ClassDescriptionAttribute(QStringLiteral("Stream")),
       ClassPriorityAttribute(1)});
  return info;
}

TStreamEditPlaylistItemPageForm::TStreamEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance),
      edURL(new QLineEdit(this)),
      udTimeout(new QSpinBox(this)),
      edFadeIn(new QLineEdit(this)) {
  setWindowTitle(Translate("Stream"));
  auto* layout = new QVBoxLayout(this);
  auto* urlGroup = new QGroupBox(Translate("Stream URL"), this);
  (new QVBoxLayout(urlGroup))->addWidget(edURL);
  layout->addWidget(urlGroup);
  auto* settings = new QGroupBox(Translate("Settings"), this);
  auto* form = new QFormLayout(settings);
  auto* timeout = new QHBoxLayout;
  timeout->addWidget(udTimeout);
  timeout->addWidget(new QLabel(Translate("(0 = retry forever)"), settings), 1);
  form->addRow(Translate("Reconnect timeout after lost connection:"), timeout);
  form->addRow(Translate("Fade in duration (seconds):"), edFadeIn);
  layout->addWidget(settings);
  layout->addStretch(1);
  // The spin box keeps its value when its text does not read.
  udTimeout->setRange(0, 100);
  // The quoted names are the binding keys, so renaming one detaches its field from the attribute
  // it edits.
  LinkToAttribute(edURL, QStringLiteral("URL"));
  LinkToAttribute(udTimeout, QStringLiteral("Timeout"));
  LinkToAttribute(edFadeIn, QStringLiteral("FadeIn"));
}

bool TStreamEditPlaylistItemPageForm::SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>&) {
  return bool(Supports<IStreamPlaylistItem>(iItem));
}

/*
 * Stacks a meter and a caption and shows exactly one of them, depending on whether there is a
 * level source. SetLevelInfo does the switching, and the constructor calls it without a source to
 * start with the caption.
 */
#include "modules/Audio/GUI/TDevicePeakmeterPanel.h"

#include "modules/Audio/GUI/TPeakmeter.h"

#include "Playlist/IAudioSource.h"

#include <QLabel>
#include <QVBoxLayout>

TDevicePeakmeterPanel::TDevicePeakmeterPanel(QWidget* iParent, const Ref<IInstanceData>& iInstance,
                                             const QString& iCaption)
    : QWidget(iParent), Meter(new TPeakmeter(this, iInstance)), Caption(new QLabel(iCaption, this)) {
  Meter->SetOrientation(poHorizontal);
  Caption->setAlignment(Qt::AlignCenter);
  Caption->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Meter);
  layout->addWidget(Caption);
  SetLevelInfo({});
}

void TDevicePeakmeterPanel::SetLevelInfo(const Ref<ILevelInfo>& iLevelInfo) {
  Meter->SetLevelInfo(iLevelInfo);
  Meter->setVisible(static_cast<bool>(iLevelInfo));
  Caption->setVisible(!iLevelInfo);
}

bool TDevicePeakmeterPanel::IsMeterShown() const {
  // isHidden looks at the meter's own state, so the answer also holds while the page around it is
  // not on screen.
  return !Meter->isHidden();
}

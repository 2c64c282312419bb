/*
 * Places a caption of fixed width beside a horizontal meter that takes the remaining width. It
 * sets no level source; the holder of the panel gives one to Meter.
 */
#include "modules/Audio/GUI/TDSPLevelPanel.h"

#include "modules/Audio/GUI/TPeakmeter.h"

#include <QHBoxLayout>
#include <QLabel>

TDSPLevelPanel::TDSPLevelPanel(QWidget* iParent, const Ref<IInstanceData>& iInstance, const QString& iCaption,
                               const QString& iName)
    : QWidget(iParent), Caption(new QLabel(iCaption, this)), Meter(new TPeakmeter(this, iInstance)) {
  setObjectName(iName);
  setFixedHeight(32);
  Caption->setFixedWidth(46);
  Caption->setAlignment(Qt::AlignCenter);
  Meter->SetOrientation(poHorizontal);
  auto* layout = new QHBoxLayout(this);
  // The meter keeps a margin from the edges, as client-aligned controls with margins do.
  layout->setContentsMargins(0, 3, 3, 3);
  layout->setSpacing(0);
  layout->addWidget(Caption);
  layout->addWidget(Meter, 1);
}

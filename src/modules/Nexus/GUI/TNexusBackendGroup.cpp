/*
 * Shows the chosen server and lets the user change it. The members fURL and fStation hold the
 * choice, and the edit is just a view of them, written in SetBackend. A click hands copies to
 * SelectNexusBackend and passes them to SetBackend when a server was chosen.
 */
#include "modules/Nexus/GUI/TNexusBackendGroup.h"

#include "modules/Nexus/GUI/NexusBackendChoice.h"

#include "GUI/MessageDialogs.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TNexusBackendGroup::TNexusBackendGroup(QWidget* iParent, const Ref<IInstanceData>& iInstance)
    : QGroupBox(Translate("Nexus API"), iParent),
      edBackend(new QLineEdit(this)),
      btnSelect(new QPushButton(Translate("Select..."), this)),
      fInstance(iInstance) {
  setObjectName(QStringLiteral("gbNexusAPI"));
  edBackend->setObjectName(QStringLiteral("edBackend"));
  edBackend->setReadOnly(true);
  btnSelect->setObjectName(QStringLiteral("btnSelect"));
  // Keeps Enter in the surrounding dialog from pressing this button.
  btnSelect->setAutoDefault(false);
  auto* row = new QHBoxLayout(this);
  row->addWidget(edBackend, 1);
  row->addWidget(btnSelect);
  connect(btnSelect, &QPushButton::clicked, this, ShowingErrors([this] { btnSelectClick(); }));
}

void TNexusBackendGroup::SetBackend(const QString& iURL, const QString& iStation) {
  fURL = iURL;
  fStation = iStation;
  // The URL decides whether there is a choice: without one the edit is empty, even if a station is
  // set, instead of showing a lone " - ".
  edBackend->setText(fURL.isEmpty() ? QString() : NexusBackendCaption(fURL, fStation));
}

void TNexusBackendGroup::btnSelectClick() {
  QString url = fURL;
  QString station = fStation;
  if (SelectNexusBackend(fInstance, url, station)) SetBackend(url, station);
}

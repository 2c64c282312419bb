#pragma once

#include "Classes/Base/Ref.h"

#include <QGroupBox>

class IInstanceData;
class QLineEdit;
class QPushButton;

// The group "Nexus API" of the database and schedule importer dialogs: the chosen server as
// "%s - %s" (URL and Default station identifier; empty without URL) in a read-only edit, and
// "Select..." to choose another configured one. Main thread.
class TNexusBackendGroup : public QGroupBox {
public:
  TNexusBackendGroup(QWidget* iParent, const Ref<IInstanceData>& iInstance);

  void SetBackend(const QString& iURL, const QString& iStation);
  const QString& URL() const { return fURL; }
  const QString& Station() const { return fStation; }
  // "Select Nexus API"; Cancel changes nothing.
  void btnSelectClick();

  QLineEdit* const edBackend;
  QPushButton* const btnSelect;

private:
  const Ref<IInstanceData> fInstance;
  QString fURL;
  QString fStation;
};

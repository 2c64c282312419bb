#pragma once

#include "Classes/Base/Ref.h"

#include <QDialog>

class IInstanceData;
class QListWidget;

// "About Trevalon...": the program's picture ("oem__about" of the icon store, so a file
// images/oem/about.png replaces it), the version and credits, and the header of the translation
// catalogue in use. Shown by the caller, modal or not.
class TAboutForm : public QDialog {
public:
  TAboutForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  QListWidget& Credits() const { return *fCredits; }
  QListWidget& Localization() const { return *fLocalization; }

private:
  const Ref<IInstanceData> fInstance;
  QListWidget* fCredits;
  QListWidget* fLocalization;
};

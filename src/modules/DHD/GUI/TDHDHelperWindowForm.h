#pragma once

#include "GUI/TBaseHelperWindowForm.h"

#include <vector>

class IDHDRemote;
class QTabWidget;

// "DHD Console": a console page for every enabled DHD remote, in remote-list order, as it was
// when the window was created; the pages' tabs show only when there are two or more. Offered
// while the instance has an enabled DHD remote. Main thread.
class TDHDHelperWindowForm : public TBaseHelperWindowForm {
public:
  static const TFormClass& FormClassInfo();
  static bool IsAvailable(const Ref<IInstanceData>& iInstance);

  TDHDHelperWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  QTabWidget* pcRemotes;

private:
  std::vector<Ref<IDHDRemote>> fRemotes;
};

/*
 * Puts the consoles of all enabled DHD remotes into one helper window. A single filter function
 * serves both the availability test and the constructor, so the window is offered under the same
 * condition that gives it at least one page.
 */
#include "modules/DHD/GUI/TDHDHelperWindowForm.h"

#include "modules/DHD/GUI/TDHDConsoleForm.h"
#include "modules/DHD/IDHDRemote.h"

#include "GUI/FormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Lists/IBaseList.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The enabled DHD remotes in list order; the enumerator holds the list's read lock while it walks.
std::vector<Ref<IDHDRemote>> EnabledDHDRemotes(const Ref<IInstanceData>& iInstance) {
  std::vector<Ref<IDHDRemote>> remotes;
  // A missing instance or remote controller gives an empty list, which makes IsAvailable return
  // false.
  const Ref<IRemoteController> list = iInstance ? iInstance->GetRemoteController() : Ref<IRemoteController>();
  if (!list) return remotes;
  // Supports yields a null reference for remotes of other kinds, so these are skipped before
  // GetEnabled is asked.
  for (const Ref<IBaseListEnumerator> items = list->GetEnumerator(); items->MoveNext();)
    if (const Ref<IDHDRemote> remote = Supports<IDHDRemote>(items->GetCurrent()); remote && remote->GetEnabled())
      remotes.push_back(remote);
  return remotes;
}

}  // namespace

const TFormClass& TDHDHelperWindowForm::FormClassInfo() {
  static const auto info = Declare<TDHDHelperWindowForm, TBaseHelperWindowForm>(
      QStringLiteral("TDHDHelperWindowForm"),
      {ClassIDAttribute(QStringLiteral("DHDConsole")), ClassDescriptionAttribute(QStringLiteral("DHD Console"))});
  return info;
}

bool TDHDHelperWindowForm::IsAvailable(const Ref<IInstanceData>& iInstance) {
  return !EnabledDHDRemotes(iInstance).empty();
}

TDHDHelperWindowForm::TDHDHelperWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseHelperWindowForm(FormClassInfo(), iOwner, iInstance), pcRemotes(new QTabWidget(this)) {
  setObjectName(QStringLiteral("DHDHelperWindowForm"));
  setWindowTitle(Translate("DHD Console"));
  resize(640, 420);
  pcRemotes->setObjectName(QStringLiteral("pcRemotes"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pcRemotes);

  // Taken once; remotes enabled later get no page in this window. The references held in fRemotes
  // keep the remotes alive as long as the form.
  fRemotes = EnabledDHDRemotes(iInstance);
  for (const Ref<IDHDRemote>& remote : fRemotes)
    pcRemotes->addTab(new TDHDConsoleForm(pcRemotes, remote, iInstance), remote->GetCaption());
  // With one remote there is nothing to choose, so its page appears without a tab bar.
  pcRemotes->tabBar()->setVisible(fRemotes.size() > 1);
  if (!fRemotes.empty()) pcRemotes->setCurrentIndex(0);
}

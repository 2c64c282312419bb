#pragma once

#include "GUI/Config/IConfigPage.h"
#include "GUI/Config/TConfigPageFormClass.h"
#include "GUI/TBaseInstanceForm.h"

#include <memory>

class QWidget;

// Base of the configuration pages: one borderless page per settings area, placed by its path in
// the page tree of the configuration utility (every page) and of the running program's control
// panel (runtime pages only). Save applies the page's edits to the running objects, SavePermanently
// writes them to the configuration files; page classes that override either call the base first.
// The host owns the page. Main thread only.
class TBaseConfigPageForm : public TBaseInstanceForm, public IConfigPage {
public:
  static const TConfigPageFormClass& FormClassInfo();
  // The page's place in the page tree; empty in the base.
  static QString GetPath() { return {}; }

  TBaseConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  // Not reference counted: the host frees the page.
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}

  // IConfigPage
  void Save() override {}
  void SavePermanently() override {}
  void SetOnCloseConfig(TNotifyEvent iEvent) override { fOnCloseConfig = std::move(iEvent); }

  // Whether the running program's control panel made the page (it then works on the live objects).
  bool Runtime() const { return fRuntime; }

  // The panel filling the page; page classes put their controls on it.
  QWidget* const pnlMain;

protected:
  TBaseConfigPageForm(const TConfigPageFormClass& iClass, QWidget* iOwner, bool iRuntime,
                      const Ref<IInstanceData>& iInstance);

  // The OnCreate handler, run once right after construction (by TConfigPageFormClass::CreatePage),
  // when every override is in place. Page classes do their setup here.
  virtual void FormCreate();
  // Asks the host to close the configuration.
  void DoCloseConfig();
  // Runs a new page's FormCreate and returns it; a page whose FormCreate throws is deleted. For
  // pages whose Create passes more than the page class's factory does.
  template <class TPage>
  static TPage* Created(TPage* iPage) {
    std::unique_ptr<TBaseConfigPageForm> page(iPage);
    page->FormCreate();
    page.release();
    return iPage;
  }

private:
  friend class TConfigPageFormClass;

  const bool fRuntime;
  TNotifyEvent fOnCloseConfig;
};

#pragma once

#include "GUI/Config/TConfigObjectListConfigPageForm.h"

#include "GUI/Config/IToolWindow.h"
#include "GUI/Config/TToolWindowList.h"

#include "Classes/Config/TConfigObject.h"

// A screen object whose kind is not registered (its module is switched off): kept with its settings
// as they were, shown as "%s (not available)", written back unchanged. It has no window.
class TUnavailableToolWindow : public TConfigObject, public virtual IToolWindow {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TUnavailableToolWindow(const Ref<IInstanceData>& iInstance, const QString& iType);

  TBaseToolWindowForm* GetForm() override { return nullptr; }
  QString GetObjectClassID() const override { return fType; }
  QString DeclaredClassID() const override { return fType; }

protected:
  QString DoGetCaption() override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;

private:
  const QString fType;
  // Every key but "Type" and "Enabled", as read.
  Ref<IConfigValues> fValues;
};

// The screen objects as the page edits them: sections of unregistered kinds stay in their places.
class TScreenObjectsPageList : public TToolWindowList {
public:
  using TToolWindowList::TToolWindowList;

  void SetConfig(const Ref<IConfigValuesList>& iConfig) override;
};

// "GUI\Screen Objects": the screen objects of category "screenobjects", made for the page alone
// (a running window keeps its own until it is made again); saving writes the list anew as
// ScreenObject0, ScreenObject1 … in list order.
class TScreenObjectsConfigPageForm : public TConfigObjectListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TScreenObjectsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);
  ~TScreenObjectsConfigPageForm() override;

  void SavePermanently() override;
  const Ref<TScreenObjectsPageList>& ToolWindows() const { return fToolWindows; }

protected:
  void FormCreate() override;

private:
  Ref<TScreenObjectsPageList> fToolWindows;
};

#pragma once

#include "modules/CoreGUI/Browsers/BrowserInterfaces.h"
#include "modules/CoreGUI/Browsers/TBrowserFormClass.h"

#include "GUI/IBrowserHostWindow.h"
#include "GUI/TBaseInstanceForm.h"
#include "GUI/TBaseInstanceFormAdapter.h"

class IPlaylist;
class ISXMLDocument;
class ISXMLNode;

// Base of the browser panes: a borderless form showing one source of items inside the browser
// host, which owns it. The pane offers its selected items as a playlist (GetSelection) and sends
// them to the host with DoInsert. Set up in two steps: construction, then FormCreate (run by the
// class descriptor) once the derived class's overrides are in place. Main thread only.
class TBaseBrowserForm : public TBaseInstanceForm, public virtual IBrowser {
public:
  static const TBrowserFormClass& FormClassInfo();
  static TBaseBrowserForm* CreateInstanceInteractive(const TBrowserFormClass& iClass, QWidget* iOwner,
                                                     const Ref<IInstanceData>& iInstance);

  TBaseBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // Not reference counted: the host frees the pane.
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}

  const QString& CustomCaption() const { return fCustomCaption; }
  // Empty: the class's default caption.
  void SetCustomCaption(const QString& iCaption) { fCustomCaption = iCaption; }
  TBrowserOptions Options() const { return fOptions; }
  void SetOnInsert(TBrowserInsertEvent iEvent) { fOnInsert = std::move(iEvent); }
  void SetOnSaveConfirmation(TBrowserSaveConfirmationEvent iEvent) { fOnSaveConfirmation = std::move(iEvent); }

  // The custom caption, else the class description.
  virtual QString GetCaption();
  virtual QString GetHintCaption() { return GetCaption(); }
  virtual TBrowserImage GetImage() = 0;
  // The selected items as a new playlist (the base: an empty one).
  virtual Ref<IPlaylist> GetSelection();
  // The selection to the insert handler when it has items; without a handler nothing is asked.
  void DoInsert(TInsertPosition iPosition);
  virtual void Reload() {}
  virtual void ExecuteBrowserCommand(TBrowserCommand) {}
  // A new element of the document named with the class ID, "Caption" when a custom one is set.
  virtual Ref<ISXMLNode> SaveAsXML(ISXMLDocument& ioDocument);

  // Reads what a preset's element gives the pane ("Caption"; derived classes their own); before
  // FormCreate.
  virtual void ReadXML(ISXMLNode& iElement);
  // The set-up after construction; derived classes call the base first.
  virtual void FormCreate();

protected:
  TBaseBrowserForm(const TBrowserFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // The items to the insert handler when there are any.
  void DoInsertItems(const Ref<IPlaylist>& iItems, TInsertPosition iPosition);
  // Whether the playlist's content may be replaced (without a handler: yes).
  bool PlaylistSaveConfirmation(int iPlaylist);

  TBrowserOptions fOptions;

private:
  QString fCustomCaption;
  TBrowserInsertEvent fOnInsert;
  TBrowserSaveConfirmationEvent fOnSaveConfirmation;
};

// The factory record of a pane class.
class TBaseBrowserAdapter : public TBaseInstanceFormAdapter, public virtual IBrowserClass {
public:
  // iClass must be a pane class (TBrowserFormClass); raises otherwise.
  explicit TBaseBrowserAdapter(const TFormClass& iClass);

  TBaseBrowserForm* CreateInstanceDefault(const Ref<IInstanceData>& iInstance) override;
  TBaseBrowserForm* CreateInstanceInteractive(const Ref<IInstanceData>& iInstance) override;
  TBaseBrowserForm* CreateInstanceXML(const Ref<IInstanceData>& iInstance, const Ref<ISXMLNode>& iElement) override;

protected:
  const TBrowserFormClass& PaneClass() const { return fPaneClass; }

private:
  const TBrowserFormClass& fPaneClass;
};

// The separator of the host's Add menu: a class without panes, registered under IBrowser between
// the groups of pane classes.
class TDummyObject : public TBaseBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();

  TBrowserImage GetImage() override = 0;
};

/*
 * Makes browser panes in two steps, NewPane constructing one and Setup running its FormCreate;
 * whatever FormCreate builds on, such as a preset's attributes, is filled in between the two.
 */
#include "modules/CoreGUI/Browsers/TBrowserFormClass.h"

#include "modules/CoreGUI/Browsers/TBaseBrowserForm.h"

#include "Classes/Formats/ISXMLDocument.h"

#include <memory>

TBaseBrowserForm* TBrowserFormClass::NewPane(QWidget* iOwner, const Ref<IInstanceData>& iInstance) const {
  return static_cast<TBaseBrowserForm*>(CreateForm(iOwner, iInstance));
}

TBaseBrowserForm* TBrowserFormClass::Setup(TBaseBrowserForm* iPane) {
  // Holds the pane while FormCreate runs, so an exception frees it.
  std::unique_ptr<TBaseBrowserForm> pane(iPane);
  pane->FormCreate();
  return pane.release();
}

TBaseBrowserForm* TBrowserFormClass::CreateInstanceDefault(QWidget* iOwner, const Ref<IInstanceData>& iInstance) const {
  return Setup(NewPane(iOwner, iInstance));
}

TBaseBrowserForm* TBrowserFormClass::CreateInstanceXML(QWidget* iOwner, const Ref<ISXMLNode>& iElement,
                                                       const Ref<IInstanceData>& iInstance) const {
  std::unique_ptr<TBaseBrowserForm> pane(NewPane(iOwner, iInstance));
  // Read before FormCreate; the unique_ptr still owns the pane if reading throws.
  pane->ReadXML(*iElement);
  return Setup(pane.release());
}

#pragma once

#include "modules/CoreGUI/Browsers/TBasePlaylistBrowserForm.h"

// The items of one playlist file ("Playlist"): columns #, Title, Artist and Duration. It shows a
// copy of the file's content as read when made or reloaded; a file that fails to load shows its
// error and leaves the pane empty.
class TPlaylistFileBrowserForm : public TBasePlaylistBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();
  static TBaseBrowserForm* CreateInstanceInteractive(const TBrowserFormClass& iClass, QWidget* iOwner,
                                                     const Ref<IInstanceData>& iInstance);

  TPlaylistFileBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  const QString& Filename() const { return fFilename; }
  // Before FormCreate: the file shown.
  void SetFilename(const QString& iFilename) { fFilename = iFilename; }

  TBrowserImage GetImage() override { return biFile; }
  void Reload() override;
  Ref<ISXMLNode> SaveAsXML(ISXMLDocument& ioDocument) override;
  void ReadXML(ISXMLNode& iElement) override;
  void FormCreate() override;

protected:
  // Spelled as the stored column layouts have it.
  QString GetColumnSection() override { return QStringLiteral("PlaylstFileBrowser"); }

private:
  QString fFilename;
};

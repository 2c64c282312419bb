#pragma once

#include "LogInterfaces/ILogInterfaceKinds.h"
#include "LogInterfaces/TBaseLogInterface.h"

class ISXMLNode;

// Writes a whole XML document from a template at item starts, stops or both ("Scope"): every
// attribute value and the text of every element that holds only text is a text template, expanded
// on the computer's local time. The file is replaced as a whole (written beside it, then renamed),
// so a reader never sees half of it. Named "<description> (<file name>)".
class TXMLLogInterface : public TBaseLogInterface, public virtual IXMLLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TXMLLogInterface(const Ref<IInstanceData>& iInstance);

  QString fFilename;
  QString fXMLTemplate;
  TLoggingScopeOptions fScope;

protected:
  QString DoGetCaption() override;
  void DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, const QString& iUniqueID) override;
  void DoStopLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, TTimeValue iDuration,
                 const QString& iUniqueID) override;

private:
  void WriteXMLLog(const Ref<IPlaylist>& iPlaylist, TTimeValue iDuration, const QString& iUniqueID);
};

// Expands the attributes of iNode and of its descendant elements, and the text of those that hold
// only text; text between child elements stays as written.
void ExpandXMLNode(const Ref<ISXMLNode>& iNode, const std::function<QString(const QString&)>& iExpand);

/*
 * Turns the logger's start and stop hooks into text messages for a network receiver. DoStartLog
 * and DoStopLog check the scope, DoLog expands the template and posts the result, and the
 * TNetworkLogSender behind fSender sends it on its own thread with the transport a derived class
 * supplies.
 */
#include "modules/TCPRemote/TBaseNetworkLogInterface.h"

#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TBaseNetworkLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseNetworkLogInterface, TBaseLogInterface>(
      QStringLiteral("TBaseNetworkLogInterface"),
      {PersistentFieldsAttribute({PersistentString(&TBaseNetworkLogInterface::fHost, "Host"),
                                  PersistentInteger(&TBaseNetworkLogInterface::fPort, "Port"),
                                  PersistentString(&TBaseNetworkLogInterface::fTemplate, "Template"),
                                  PersistentEnumSetList(&TBaseNetworkLogInterface::fScope, "Scope", "OnStart")})});
  return info;
}

TBaseNetworkLogInterface::TBaseNetworkLogInterface(const Ref<IInstanceData>& iInstance)
    : TBaseLogInterface(iInstance) {
  // Gives the fields their declared defaults, so a new output has the scope "OnStart".
  ApplyFieldDefaults(ClassInfo());
}

TBaseNetworkLogInterface::~TBaseNetworkLogInterface() {
  // Has to run here: once the base's destructor is entered, a virtual call no longer reaches
  // DoDeactivate of this class.
  StopBeforeDestruction();
  fSender.reset();
}

QString TBaseNetworkLogInterface::DoGetCaption() {
  return FormatText(QStringLiteral("%s (%s:%d)"), {GetObjectClassDescription(), ReadLocked(fHost), ReadLocked(fPort)});
}

// Reads fHost and fPort without ReadLocked, so the caller must hold the object's lock. The thread
// name keeps the destination of this moment, even if the host changes later.
std::unique_ptr<TNetworkLogSender> TBaseNetworkLogInterface::NewSender() {
  return std::make_unique<TNetworkLogSender>(
      Instance(), FormatText(QStringLiteral("Network logging %s %s:%d"), {GetObjectClassID(), fHost, fPort}),
      Transport());
}

void TBaseNetworkLogInterface::DoActivate() {
  TBaseLogInterface::DoActivate();
  // Replaces a sender left from logging while stopped, whose destructor waits for its thread.
  fSender = NewSender();
}

void TBaseNetworkLogInterface::DoDeactivate() {
  // The worker never takes the object's lock, so waiting for it here cannot stall it.
  fSender.reset();
  TBaseLogInterface::DoDeactivate();
}

void TBaseNetworkLogInterface::DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion,
                                          const QString& iUniqueID) {
  TBaseLogInterface::DoStartLog(iPlaylist, iRegion, iUniqueID);
  if (fScope.Contains(lsoOnStart)) DoLog(iPlaylist, 0, iUniqueID);
}

void TBaseNetworkLogInterface::DoStopLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, TTimeValue iDuration,
                                         const QString& iUniqueID) {
  TBaseLogInterface::DoStopLog(iPlaylist, iRegion, iDuration, iUniqueID);
  // With both options set, one item gives two messages, the first with duration 0.
  if (fScope.Contains(lsoOnStop)) DoLog(iPlaylist, iDuration, iUniqueID);
}

void TBaseNetworkLogInterface::DoLog(const Ref<IPlaylist>& iPlaylist, TTimeValue iDuration, const QString& iUniqueID) {
  // Expanded now, under the lock the logger holds for the hook: the item's data are those of the
  // moment it was logged, and the worker needs nothing of the object.
  const QString text =
      ExpandLogTemplate(fTemplate, Instance(), TemplateItemListOf(iPlaylist), iUniqueID, iDuration, Instance()->FakeNow());
  if (!fSender) fSender = NewSender();
  // Host and port travel with each message, so a change applies from the next message on, and
  // those already waiting still go to the old destination.
  fSender->Post({GetCaption(), fHost.toUtf8(), fPort, text.toUtf8()});
}

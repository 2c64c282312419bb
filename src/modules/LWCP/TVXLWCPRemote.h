#pragma once

#include "modules/LWCP/IVXLWCPRemote.h"
#include "modules/LWCP/TBaseLWCPRemote.h"

#include <mutex>

// "VXLWCP", "Telos VX LWCP": logs in with "User" and "Password" after every connect, selects the
// configured "Studio" after every successful login, and turns line events into "VX_LINEEVENT"
// (port 20518 to start with). An "ack" with "$status" ERR is logged as an error.
class TVXLWCPRemote : public TBaseLWCPRemote, public virtual IVXLWCPRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TVXLWCPRemote(const Ref<IInstanceData>& iInstance);
  ~TVXLWCPRemote() override;

  void SelectStudio(const QString& iValue) override;
  void CallNumber(int iLine, const QString& iNumber) override;
  void DropCall(int iLine) override;
  void TakeCall(int iLine) override;
  void HoldCall(int iLine, bool iReady) override;

protected:
  void DoActivate() override;
  void AfterConnect() override;
  void HandleCommand(const QString& iVerb, const QString& iObject, const TLWCPProperties& iProperties,
                     const Ref<IPersistentObject>& iObjectProperties) override;

private:
  QString fUser;
  QString fPassword;
  QString fStudio;
  // The settings the connection runs with, copied at activation for the remote's threads.
  std::mutex fRunMutex;
  QString fRunUser;
  QString fRunPassword;
  QString fRunStudio;
};

// The LWCP object of a studio line: "studio.line" for 0, else "studio.line#<n>".
QString VXLineObject(int iLine);
// A double-quoted LWCP string with every double quote escaped by a backslash.
QString LWCPQuoted(const QString& iText);

#pragma once

#include "Actions/IActionKinds.h"
#include "Actions/TBaseAction.h"

#include <QByteArray>

// "ComPortSend": sends its data to the serial port named Port. The data is sent as its bytes,
// or, after a leading "$", as pairs of hexadecimal digits ("$0D0A"; "$$" sends a "$" and the rest
// as it stands). Text templates are not applied.
class TComPortAction : public TBaseAction, public virtual IComPortAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TComPortAction(const Ref<IInstanceData>& iInstance);

  // "description (port, data)".
  QString GetCaption() override;
  QString GetPort() override { return ReadLocked(fPort); }
  void SetPort(const QString& iValue) override { SetFieldDefault(fPort, iValue); }
  QString GetData() override { return ReadLocked(fData); }
  void SetData(const QString& iValue) override { SetFieldDefault(fData, iValue); }

  // The bytes the data stands for; EConvertError for a pair that is not hexadecimal.
  static QByteArray DataToBytes(const QString& iData);

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;

private:
  QString fData;
  QString fPort;
};

/*
 * Passes playback starts, playback stops and system lines on to the configured log outputs. The
 * three calls differ in the member method they name and in whether a failure is reported local
 * only. ForEachMember does the looping, locking and catching for them and gives a failure to the
 * callback set with SetErrorReport.
 */
#include "Classes/Logging/TLogInterfaceList.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TLogInterfaceList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TLogInterfaceList, TConfigObjectList>(
      QStringLiteral("TLogInterfaceList"),
      {PersistentXMLNodeNameAttribute("LogInterfaces"),
       SerializableListGUIDsAttribute(ILogInterfaceList::IID, ILogInterface::IID)});
  return info;
}

void TLogInterfaceList::SetErrorReport(TLogErrorReport iReport) {
  // The update bracket keeps the callback from being replaced while ForEachMember uses it under
  // the read lock.
  TUpdateGuard guard(*this);
  fErrorReport = std::move(iReport);
}

Ref<ILogInterface> TLogInterfaceList::GetItem(int iIndex) {
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return Supports<ILogInterface>(fItems[static_cast<std::size_t>(iIndex)]);
}

void TLogInterfaceList::ForEachMember(bool iReportLocalOnly,
                                      const std::function<void(ILogInterface&)>& iCall) {
  TReadGuard guard(*this);
  for (const Ref<IInterface>& item : fItems) {
    const Ref<ILogInterface> member = Supports<ILogInterface>(item);
    if (!member) continue;
    try {
      iCall(*member);
    } catch (const Exception& e) {
      if (fErrorReport)
        fErrorReport(lcError,
                     FormatText(Translate("Logging error (%s): %s"), {member->GetCaption(), e.Message()}),
                     iReportLocalOnly);
    }
  }
}

void TLogInterfaceList::StartLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                                 const QString& iUniqueID) {
  // False lets the error line go to the outputs and the file as well. This cannot go round in
  // circles: an output that fails on that error line is reported by SystemLog as local only.
  ForEachMember(false, [&](ILogInterface& iMember) { iMember.StartLog(iItem, iRegion, iOnAir, iUniqueID); });
}

void TLogInterfaceList::StopLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                                const QString& iUniqueID, TTimeValue iDuration) {
  ForEachMember(
      false, [&](ILogInterface& iMember) { iMember.StopLog(iItem, iRegion, iOnAir, iUniqueID, iDuration); });
}

void TLogInterfaceList::SystemLog(TLogCategory iCategory, const QString& iMessage) {
  // An output that fails on a system line must not be handed its own error again, nor the file.
  ForEachMember(true, [&](ILogInterface& iMember) { iMember.SystemLog(iCategory, iMessage); });
}

#pragma once

#include "Playlist/IAction.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Formats/TrevalonTypes.h"

class IActionList;

// The interfaces of the core's action classes, used by their settings dialogs. Getters take the
// action's read lock, setters its update lock and mark a changed value.

// An action that runs a nested action list ("ActionContainer", "EmergencyActionContainer").
class IActionListAction : public virtual IInterface {
public:
  static constexpr TGUID IID = "{0B8E5A3C-61D2-4F97-A4C8-2E7D19B05F63}"_guid;

  virtual Ref<IActionList> GetActionList() = 0;
};

// Hands a text command to the instance's remote controller.
class IExecuteCommandAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{7D2F4B18-9C05-4E6A-B3D1-58A0E7C92F46}"_guid;

  virtual QString GetCommand() = 0;
  virtual void SetCommand(const QString& iValue) = 0;
};

// Sends data to a serial port.
class IComPortAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{A16C3E90-2F58-4B7D-9E04-C35B81D7F2A9}"_guid;

  virtual QString GetPort() = 0;
  virtual void SetPort(const QString& iValue) = 0;
  virtual QString GetData() = 0;
  virtual void SetData(const QString& iValue) = 0;
};

// The playlist file actions' option: load only the hour of the instance clock (plus the action's
// time offset) when the file's format has hours.
#define TREVALON_TPlaylistActionOption(V) V(paoCurrentHourOnly, "Only load current hour (if supported by file type)")
TREVALON_ENUM(TPlaylistActionOption, "pao", TREVALON_TPlaylistActionOption)
using TPlaylistActionOptions = TEnumSet<TPlaylistActionOption>;

// An action on a file; the filter is that of the open dialog for its file name.
class IBaseFileAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{E3A95C07-4B1D-4F28-9A6E-0C71D5B8F324}"_guid;

  virtual QString GetFilename() = 0;
  virtual void SetFilename(const QString& iValue) = 0;
  virtual QString GetFilter() = 0;
};

// An action that loads a playlist file: the importer's class ID (empty: by extension), the file
// import tasks of its items and the options.
class IPlaylistAction : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5C1B7E94-0A3D-4862-B7F5-D92E60A41C8B}"_guid;

  virtual QString GetFileFormat() = 0;
  virtual void SetFileFormat(const QString& iValue) = 0;
  virtual TFileImportTasks GetFileImportTasks() = 0;
  virtual void SetFileImportTasks(const TFileImportTasks& iValue) = 0;
  virtual TPlaylistActionOptions GetPlaylistOptions() = 0;
  virtual void SetPlaylistOptions(const TPlaylistActionOptions& iValue) = 0;
};

// An action on an address: a stream, a network file; the item it makes gets the title.
class IURLAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{91D40F6B-3E28-4C75-8A1F-B6E07C3D2A58}"_guid;

  virtual QString GetURL() = 0;
  virtual void SetURL(const QString& iValue) = 0;
  virtual QString GetItemTitle() = 0;
  virtual void SetItemTitle(const QString& iValue) = 0;
};

// A stream action: a stream item of that many seconds, or an infinite one for 0.
class IStreamAction : public virtual IURLAction {
public:
  static constexpr TGUID IID = "{2A7E6D31-C95B-4F04-8D63-17F8B0E4A9C2}"_guid;

  virtual TTimeValue GetDuration() = 0;
  virtual void SetDuration(TTimeValue iValue) = 0;
};

// The preparation steps of the database playlist actions.
#define TREVALON_TDatabasePlaylistActionOption(V) \
  V(paoNextPlaylist, "Load the playlist for the next hour (instead of the current hour)") \
  V(paoFixedTime, "Set fixed time on first element") \
  V(paoSoftFixedTime, "Use soft fixed time") \
  V(paoFixedTimeDummy, "Use an extra Dummy element for fixed time") \
  V(paoSkipToCurrentTime, "Skip to current time") \
  V(paoUpdateAdvertising, "Update advertising") \
  V(paoUpdateAdvertisingSave, "If advertising was updated, save playlist to database") \
  V(paoRemoveEmptyAdvertising, "Remove empty advertising containers") \
  V(paoErrorIfEmpty, "Report an error if the playlist is empty") \
  V(paoErrorIfPostprocessingFails, "Report an error if the postprocessing script fails") \
  V(paoSystemLogWarnings, "Report error and underrun count to System Log")
TREVALON_ENUM(TDatabasePlaylistActionOption, "pao", TREVALON_TDatabasePlaylistActionOption)
using TDatabasePlaylistActionOptions = TEnumSet<TDatabasePlaylistActionOption>;

// An action on a library database: its unique ID (empty: the first enabled database) and the
// sub-playlist number passed with the hour.
class IDatabaseAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{4E9D0B72-C6A3-4F15-8B2E-D07A59C13E86}"_guid;

  virtual QString GetDatabaseID() = 0;
  virtual void SetDatabaseID(const QString& iValue) = 0;
  virtual int GetSubPlaylist() = 0;
  virtual void SetSubPlaylist(int iValue) = 0;
};

// An action that puts the hour playlist of a database into a playback control.
class IDatabasePlaylistAction : public virtual IDatabaseAction {
public:
  static constexpr TGUID IID = "{A27C5F38-0D94-4B61-9E7A-3C18E6B2D50F}"_guid;

  virtual TDatabasePlaylistActionOptions GetPlaylistOptions() = 0;
  virtual void SetPlaylistOptions(const TDatabasePlaylistActionOptions& iValue) = 0;
  virtual QString GetPostprocessingScript() = 0;
  virtual void SetPostprocessingScript(const QString& iValue) = 0;
};

// A database action whose database must be a library database connection (IDBConnection).
class IDBAction : public virtual IDatabaseAction {
public:
  static constexpr TGUID IID = "{E94D3D18-BAC4-427D-906B-E931F755716F}"_guid;
};

// Generates the playlists of the coming hours from the library's template assignments and stores
// them: Hours slots from the current hour (IncludeCurrent) or the next, generating also over stored
// hours (Overwrite), with the generator's debug log file (DebugLog).
class IDBGeneratePlaylistsAction : public virtual IDBAction {
public:
  static constexpr TGUID IID = "{22EA6D74-934C-43C5-B3D0-50F7475FCDA9}"_guid;

  virtual int GetHours() = 0;
  virtual void SetHours(int iValue) = 0;
  virtual bool GetIncludeCurrent() = 0;
  virtual void SetIncludeCurrent(bool iValue) = 0;
  virtual bool GetOverwrite() = 0;
  virtual void SetOverwrite(bool iValue) = 0;
  virtual bool GetDebugLog() = 0;
  virtual void SetDebugLog(bool iValue) = 0;
};

// The download types: the file at the address, or the enclosure of a feed's first item.
#define TREVALON_TDownloadType(V) V(dtDirect, "Direct download") V(dtAtom, "RSS/Atom feed, most recent item")
TREVALON_ENUM(TDownloadType, "dt", TREVALON_TDownloadType)

// Downloads a file to a local file.
class IDownloadFileAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{6D15A8E3-2B7C-4F09-A4D6-91C3E0B57F28}"_guid;

  virtual TDownloadType GetDownloadType() = 0;
  virtual void SetDownloadType(TDownloadType iValue) = 0;
  virtual QString GetURL() = 0;
  virtual void SetURL(const QString& iValue) = 0;
  virtual QString GetLocalFilename() = 0;
  virtual void SetLocalFilename(const QString& iValue) = 0;
  virtual QString GetUser() = 0;
  virtual void SetUser(const QString& iValue) = 0;
  virtual QString GetPassword() = 0;
  virtual void SetPassword(const QString& iValue) = 0;
};

// Sends an e-mail.
class ISendEmailAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{C3F87B26-94E1-4D0A-B5C9-0A6E2D71F843}"_guid;

  virtual QString GetRecipient() = 0;
  virtual void SetRecipient(const QString& iValue) = 0;
  virtual QString GetSubject() = 0;
  virtual void SetSubject(const QString& iValue) = 0;
  virtual QString GetBody() = 0;
  virtual void SetBody(const QString& iValue) = 0;
};

// Mutes or unmutes one line of a sound card's mixer.
class IBaseMixerAction : public virtual IInterface {
public:
  static constexpr TGUID IID = "{79A0C4E5-3D28-4B16-8F7E-E5B92A0D61C3}"_guid;

  virtual int GetDevice() = 0;
  virtual void SetDevice(int iValue) = 0;
  virtual int GetDestination() = 0;
  virtual void SetDestination(int iValue) = 0;
  virtual int GetSource() = 0;
  virtual void SetSource(int iValue) = 0;
};

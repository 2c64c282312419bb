#pragma once

#include "Classes/Base/IInterface.h"

// Services of the running instance whose subsystems are not part of the program yet. The instance
// hands out none of them; each declaration moves to its subsystem's own header when that subsystem
// arrives (and leaves this file).
class IConfiguration : public virtual IInterface {};
class ISerialPortManager : public virtual IInterface {};
class IDatabaseList : public virtual IInterface {};
class IFileManager : public virtual IInterface {};
class IRecycleBinPlaylist : public virtual IInterface {};
class IStandardAttributeList : public virtual IInterface {};
class IAudioDeviceList : public virtual IInterface {};
class IPlaybackDeviceList : public virtual IInterface {};
class IAudioDeviceConfig : public virtual IInterface {};
class IRecordDeviceList : public virtual IInterface {};
class ILogger : public virtual IInterface {};
class IPlaylistItem : public virtual IInterface {};

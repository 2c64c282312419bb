#pragma once

#include "Playlist/IRemoteAction.h"

#include <QString>

// The actions of category "SAS": each addresses the RemoteID-th SAS remote.
class ISASAction : public virtual IRemoteAction {
public:
  static constexpr TGUID IID = "{5C225645-D3C2-4422-864C-DAA76AA13AA7}"_guid;
};

// An action on one console source, named as the SAS remote knows it.
class ISASSourceAction : public virtual ISASAction {
public:
  static constexpr TGUID IID = "{FA56E612-4453-4B89-8EA4-DB54CC32DAE0}"_guid;

  virtual QString GetSourceName() = 0;
  virtual void SetSourceName(const QString& iValue) = 0;
};

// A level or input gain in dB; it must fit a signed byte when the action runs.
class ISASSourceLevelAction : public virtual ISASSourceAction {
public:
  static constexpr TGUID IID = "{99BA79EA-ACC0-4B8F-8289-935B451B178B}"_guid;

  virtual int GetLevel() = 0;
  virtual void SetLevel(int iValue) = 0;
};

class ISASSetFaderLevelAction : public virtual ISASSourceLevelAction {
public:
  static constexpr TGUID IID = "{3E1C192C-35CF-4ECD-987E-60CDA3F5B1BB}"_guid;

  // Milliseconds; the console counts steps of 40 ms.
  virtual int GetFadeTime() = 0;
  virtual void SetFadeTime(int iValue) = 0;
};

class ISASSetFaderInputGainAction : public virtual ISASSourceLevelAction {
public:
  static constexpr TGUID IID = "{6F0928BD-3CC8-4C51-AA68-9736D4AB8B76}"_guid;
};

class ISASSetPFLOnAction : public virtual ISASSourceAction {
public:
  static constexpr TGUID IID = "{F251BBB8-DFCB-4BFF-B8A1-FF56D31302BD}"_guid;
};

class ISASSetPFLOffAction : public virtual ISASSourceAction {
public:
  static constexpr TGUID IID = "{515BA2A4-5EAB-43E1-8BC2-69F1E74C778A}"_guid;
};

class ISASSetFaderStartOnAction : public virtual ISASSourceAction {
public:
  static constexpr TGUID IID = "{975E7EA8-95B5-4747-8AD1-7D3B1E548D5B}"_guid;
};

class ISASSetFaderStartOffAction : public virtual ISASSourceAction {
public:
  static constexpr TGUID IID = "{96259C73-EFA5-4A5F-9330-4103A858D9BE}"_guid;
};

// A console GPI output, 1 to 64.
class ISASSetGPIAction : public virtual ISASAction {
public:
  static constexpr TGUID IID = "{4BDF7DC2-FE1B-4E49-8F7A-F283E4C5C301}"_guid;

  virtual int GetNumber() = 0;
  virtual void SetNumber(int iValue) = 0;
};

class ISASSetGPIOnAction : public virtual ISASSetGPIAction {
public:
  static constexpr TGUID IID = "{8A1F1200-B24F-4D2A-B944-37444C26228C}"_guid;
};

class ISASSetGPIOffAction : public virtual ISASSetGPIAction {
public:
  static constexpr TGUID IID = "{782935AE-1156-40A3-A299-762217473B91}"_guid;
};

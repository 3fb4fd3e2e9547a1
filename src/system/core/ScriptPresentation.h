#pragma once
// What the mission scripts reach of the screen: the camera's leash to the player's forms, the
// battle core's camera scripts, countdown, banner list and sight ring, and the battle screen's
// message line, notice windows and message list, the weather and the effects. The presentation
// registers its implementation; without one the scripts run and nothing is shown.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/math/Vector.h"

#include <map>

// A camera script to play: its file and the subtitles it shows, each a text number under its
// key (the elapsed milliseconds of a timeline script).
struct SCameraScriptRequest
{
    CString sFileName;
    std::map<DWORD, int> mapSubtitles;
};

// An effect to play: a new instance of the effect template (kind 0 free, emitter -1 the
// template's default, life 2 until stopped), placed at the world matrix of the first cast of
// the named placed map object.
struct SEffectRequest
{
    int nTemplate = 0;
    int nKind = 0;
    int nEmitter = -1;
    int nLife = 2;
    CString sPlaceObject;
};

class IScriptPresentation
{
public:
    virtual ~IScriptPresentation() = default;

    // A positive distance keeps the camera within it of the local player's nearest form; -1
    // lets it go.
    virtual void SetFormLeashDistance(float fDistance) = 0;
    // Dropped while another camera script plays.
    virtual void PlayCameraScript(const SCameraScriptRequest& request) = 0;
    // Counts the time down on the game clock under the label; without restart a countdown
    // already set stays as it is.
    virtual void StartCountdown(DWORD nDurationMs, int nLabelText, bool bRestart) = 0;
    virtual void StopCountdown() = 0;
    // The banners of all living forms, after scripts have made forms.
    virtual void RebuildFormFlags() = 0;
    // The ring drawn round an enemy form the player points at.
    virtual void SetSightRingShown(bool bShown) = 0;
    // The battle screen's message (show time in ms, -1 until replaced) with its sound, and a
    // notice window of a title, a body and its picture.
    virtual void ShowMessage(int nText, int nShowMs, int nSound) = 0;
    virtual void QueueNotice(int nTitleText, int nBodyText, int nPicture) = 0;
    // A line of the on-screen message list.
    virtual void AddConsoleMessage(const CString& sText) = 0;
    // A timed change to the weather preset; with no preset current it holds at once.
    virtual void ChangeWeather(int nPreset, DWORD nDurationMs) = 0;
    // True when the effect was made and placed, with the place's translation in pPlacedAt when
    // given. One made without its object or cast stays where it was made.
    virtual bool PlayEffect(const SEffectRequest& request, VECTOR* pPlacedAt = nullptr) = 0;
};

// Null while no screen shows the battle; not owned.
extern IScriptPresentation* gpScriptPresentation;

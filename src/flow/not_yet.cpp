// TEMPORARY, for the building period only: operations whose folders are being
// written right now, so that the program links meanwhile. Whoever implements
// one of these deletes it here in the same commit (a duplicate definition
// will remind you). The file goes away when it is empty.
#include "flow/visit.h"
#include "menu/menu.h"
#include "music/mixer.h"
#include "music/module.h"
#include "picture/picture.h"
#include "platform/diagnostics.h"
#include "sound/sound.h"

void DetectSoundBlaster() { HostWarning("not built yet: DetectSoundBlaster"); }
void StartPlayback() {}
void StopPlayback() {}
void InstallTickHook() {}
void RemoveTickHook() {}

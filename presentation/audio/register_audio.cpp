/*
 * Passes one type registry in turn to the registration functions of the audio library, the sound
 * component and the audio check.
 */
#include "presentation/audio/register_audio.h"

#include "presentation/audio/audio_check.h"
#include "presentation/audio/audio_library.h"
#include "presentation/audio/sound.h"

void RegisterPresentationAudioTypes(platform::TypeRegistry& registry) {
    RegisterAudioLibraryTypes(registry);
    RegisterSoundTypes(registry);
    RegisterAudioCheckTypes(registry);
}

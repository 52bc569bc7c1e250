// Registers the sound database, the sound manager and the audio components with the content reader, and
// lets the resource store load the WAV and OGG sounds under content/ as clips.
#pragma once

namespace VexaEngine::Audio {

/// Once per run; `registerContentTypes` calls it.
void registerAudioTypes();

}  // namespace VexaEngine::Audio

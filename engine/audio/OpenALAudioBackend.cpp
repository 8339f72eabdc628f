/*
 * Opens the default sound device and keeps OpenAL sources in step with the game's audio sources. A
 * frame runs BeginFrame, then Sync for each live source followed by its one-shots, then EndFrame.
 * BeginFrame stores the listener pose that Place subtracts from the poses of that frame, so it
 * must come first. Sync keeps one lasting voice per source id and marks it, and EndFrame deletes
 * the voices left unmarked. One-shots get voices of their own, while both kinds share the buffers
 * cached per clip.
 */
#include "engine/audio/OpenALAudioBackend.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

#ifndef __EMSCRIPTEN__
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// Without a sound card, ALSA and OpenAL Soft each print why on stderr before our own one line
// says so. OpenAL Soft loads ALSA itself; loading it first (and keeping it) lets us hand it a
// quiet error handler. A player's own ALSOFT_LOGLEVEL still wins.
void QuietSoundLibraryMessages() {
#ifndef __EMSCRIPTEN__  // the browser's sound has no ALSA below it
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetErrorHandler = int (*)(ErrorHandler);
  static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(IgnoreAlsaMessage);
  }
#endif
}

}  // namespace

// Each failure releases what was acquired so far, the context before its device, and returns null,
// upon which AudioSystem falls back to the null backend.
std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::Open() {
  QuietSoundLibraryMessages();
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    Log::Warning("no sound device opened; sound stays silent");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    Log::Warning("the sound device gave no context; sound stays silent");
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot reach it.
  return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(device, context));
}

OpenALAudioBackend::OpenALAudioBackend(ALCdevice* device, ALCcontext* context)
    : device_(device), context_(context) {
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(1);
  // The listener stays at the origin; sources are placed relative to it (see Place).
  alListener3f(AL_POSITION, 0, 0, 0);
  // Place passes velocities already relative to the listener, so a moving listener here would
  // count its motion twice.
  alListener3f(AL_VELOCITY, 0, 0, 0);
}

// Sources go before buffers because OpenAL refuses to delete a buffer still attached to a source.
// The context must still be current for both, so it is released and destroyed afterwards, and the
// device is closed last.
OpenALAudioBackend::~OpenALAudioBackend() {
  for (auto& [id, voice] : voices_) alDeleteSources(1, &voice.source);
  for (ALuint source : oneShotVoices_) alDeleteSources(1, &source);
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

// Uploads a clip on first use and returns the same buffer afterwards. A failed upload is cached
// too, so its error is logged once per clip.
ALuint OpenALAudioBackend::BufferFor(const std::shared_ptr<AudioClip>& clip) {
  if (auto it = buffers_.find(clip); it != buffers_.end()) return it->second;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(buffer, format, clip->samples.data(),
               static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    Log::Error("audio clip '" + clip->resourcePath + "' could not be handed to the sound device");
  }
  buffers_[clip] = buffer;
  return buffer;
}

// Our world is left-handed with +z forward; OpenAL's is right-handed with -z forward.
void OpenALAudioBackend::Place(ALuint source, const AudioSource& settings,
                               const AudioPose& pose) const {
  // Turning by the inverse of the listener's rotation gives offsets in its own axes, so its
  // orientation in OpenAL can stay at the default. Blend then shortens the offset: a source 10 m
  // away at blend 0.5 is placed 5 m away, and at blend 0 it sits on the listener, with neither
  // direction nor fading.
  const Quaternion toListener = Quaternion::Inverse(listener_.rotation);
  const float blend = std::clamp(settings.spatialBlend, 0.0f, 1.0f);
  const Vector3 offset = toListener * (pose.position - listener_.position) * blend;
  const Vector3 motion = toListener * (pose.velocity - listener_.velocity) * blend *
                         std::max(settings.dopplerLevel, 0.0f);
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, offset.x, offset.y, -offset.z);
  alSource3f(source, AL_VELOCITY, motion.x, motion.y, -motion.z);
  alSourcef(source, AL_REFERENCE_DISTANCE, std::max(settings.minDistance, 0.01f));
  // A maximum below the minimum is raised to it: minimum 5 with maximum 2 gives 5.
  alSourcef(source, AL_MAX_DISTANCE, std::max(settings.maxDistance, settings.minDistance));
  alSourcef(source, AL_PITCH, std::max(settings.pitch(), 0.01f));
}

void OpenALAudioBackend::BeginFrame(const AudioPose& listener, float listenerVolume) {
  listener_ = listener;
  alListenerf(AL_GAIN, std::clamp(listenerVolume, 0.0f, 1.0f));
}

void OpenALAudioBackend::Sync(const AudioSource& source, const AudioPose& pose) {
  auto [it, added] = voices_.try_emplace(source.id());
  Voice& voice = it->second;
  if (added) alGenSources(1, &voice.source);
  voice.synced = true;
  if (voice.clip != source.clip) {
    // OpenAL rejects a buffer change on a playing or paused source, so the voice is stopped first.
    // With no new clip it keeps buffer 0, which is none.
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    voice.clip = source.clip;
    if (voice.clip) alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(BufferFor(voice.clip)));
  }
  Place(voice.source, source, pose);
  alSourcef(voice.source, AL_GAIN, source.mixedVolume());
  alSourcei(voice.source, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);

  ALint state = AL_INITIAL;
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  if (source.isPlaying() && voice.clip) {
    // A changed serial means Play was called since the last start, so the voice restarts even
    // while still sounding. With the same serial a stopped voice is left alone, so a clip that ran
    // out is not started again.
    if (voice.playSerial != source.playSerial()) {
      voice.playSerial = source.playSerial();
      // Rewound rather than only stopped: the browser's OpenAL cannot seek a stopped source.
      alSourceRewind(voice.source);
      alSourcef(voice.source, AL_SEC_OFFSET, source.time());
      alSourcePlay(voice.source);
    } else if (state == AL_PAUSED) {
      alSourcePlay(voice.source);
    }
  } else if (source.isPaused()) {
    if (state == AL_PLAYING) alSourcePause(voice.source);
  } else if (state == AL_PLAYING || state == AL_PAUSED) {
    alSourceStop(voice.source);
  }
}

void OpenALAudioBackend::PlayOneShot(const AudioSource& source, const AudioSource::OneShot& shot,
                                     const AudioPose& pose) {
  // At the limit the new shot is dropped and those already sounding carry on.
  if (source.mute || oneShotVoices_.size() >= kMaxOneShotVoices) return;
  ALuint voice = 0;
  alGenSources(1, &voice);
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(BufferFor(shot.clip)));
  // A shot is placed only here, so it does not follow its source afterwards.
  Place(voice, source, pose);
  alSourcef(voice, AL_GAIN, source.mixedVolume(shot));
  alSourcePlay(voice);
  oneShotVoices_.push_back(voice);
}

void OpenALAudioBackend::EndFrame() {
  // A voice not synced this frame belongs to a source that is no longer live; clearing the mark
  // readies the others for the next frame.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->second.synced) {
      it->second.synced = false;
      ++it;
    } else {
      alDeleteSources(1, &it->second.source);
      it = voices_.erase(it);
    }
  }
  std::erase_if(oneShotVoices_, [](ALuint voice) {
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) return false;
    alDeleteSources(1, &voice);
    return true;
  });
  if (ALenum error = alGetError(); error != AL_NO_ERROR) {
    Log::Warning("sound device error " + std::to_string(error));
  }
}

}  // namespace engine

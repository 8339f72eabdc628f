/*
 * Loads a sound file whole into memory as interleaved signed 16-bit samples, along with its
 * channel count and sample rate. LoadResource finds the file and picks a decoder by its extension,
 * then rejects a clip whose format makes no sense. Both decoders report failure as a null pointer,
 * so callers have one case to check.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/core/Resources.h"

namespace engine {
namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The length test comes first because the unsigned subtraction would wrap on a shorter text.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Any WAV layout SDL reads (8/16/32-bit, float) is converted to signed 16-bit.
std::shared_ptr<AudioClip> LoadWav(const std::string& path) {
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &length)) return nullptr;
  SDL_AudioCVT convert;
  // Channels and rate are the same on both sides, so only the sample format changes.
  if (SDL_BuildAudioCVT(&convert, wav.format, wav.channels, wav.freq, AUDIO_S16SYS,
                        wav.channels, wav.freq) < 0) {
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate size. 1,000 bytes
  // of 8-bit sound grow to 2,000 bytes, which is 1,000 samples.
  std::vector<Uint8> bytes(static_cast<size_t>(length) * std::max(convert.len_mult, 1));
  std::memcpy(bytes.data(), buffer, length);
  SDL_FreeWAV(buffer);
  convert.buf = bytes.data();
  convert.len = static_cast<int>(length);
  if (convert.needed && SDL_ConvertAudio(&convert) < 0) return nullptr;
  // The converted length is only filled in when a conversion ran.
  const int converted = convert.needed ? convert.len_cvt : static_cast<int>(length);
  auto clip = std::make_shared<AudioClip>();
  clip->channels = wav.channels;
  clip->sampleRate = wav.freq;
  clip->samples.resize(static_cast<size_t>(converted) / 2);
  std::memcpy(clip->samples.data(), bytes.data(), clip->samples.size() * 2);
  return clip;
}

std::shared_ptr<AudioClip> LoadOgg(const std::string& path) {
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return nullptr;
  const vorbis_info* info = ov_info(&file, -1);
  auto clip = std::make_shared<AudioClip>();
  clip->channels = info ? info->channels : 1;
  clip->sampleRate = info ? static_cast<int>(info->rate) : 44100;
  char chunk[8192];
  int section = 0;
  bool failed = info == nullptr;
  while (!failed) {
    // Little-endian, 16-bit, signed.
    long got = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &section);
    if (got == 0) break;
    // An error in mid-stream discards the whole clip instead of returning the part decoded so far.
    if (got < 0) {
      failed = true;
      break;
    }
    const auto* first = reinterpret_cast<const int16_t*>(chunk);
    // The decoder counts bytes, so 4,096 bytes add 2,048 samples over all channels.
    clip->samples.insert(clip->samples.end(), first, first + got / 2);
  }
  ov_clear(&file);
  if (failed) return nullptr;
  return clip;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& fullPath) {
  std::optional<std::string> path = Resources::FindFile(fullPath, {".wav", ".ogg"});
  if (!path) return nullptr;
  // The comparison is case-sensitive, and anything not ending in .ogg goes to the WAV loader.
  std::shared_ptr<AudioClip> clip = EndsWith(*path, ".ogg") ? LoadOgg(*path) : LoadWav(*path);
  if (clip && (clip->channels < 1 || clip->sampleRate <= 0)) return nullptr;
  return clip;
}

}  // namespace engine

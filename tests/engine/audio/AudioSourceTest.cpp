/*
 * Steps a world with fixed frame times and checks the state that audio sources, listeners and the
 * mixer report, not the sound itself. The fixture registers a null-backend audio system with the
 * world, and running frames moves a playing source through its clip. Tests therefore set up a
 * clip, run some seconds and compare. One test repeats this on a sound device. The clock, the
 * mixer volumes and the log's quiet flag are shared between tests, so they are put back where a
 * test depends on or changes them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// A silent mono clip of `seconds` at a low rate, so lengths are exact.
std::shared_ptr<AudioClip> MakeClip(float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = 1000;
  // One sample per millisecond: 0.3 s becomes 300 samples.
  clip->samples.assign(static_cast<size_t>(seconds * 1000), 0);
  return clip;
}

// A headless world with the null audio backend and one source.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() : audio(true) {
    Time::Reset();
    world.AddSubsystem(audio);
    source = world.CreateObject("speaker")->AddComponent<AudioSource>();
  }
  // Members are destroyed in reverse order, so audio goes before world. It has to be unregistered
  // first, or the world would be left holding a dead subsystem.
  ~AudioTest() override { world.RemoveSubsystem(audio); }

  void Run(float seconds, float dt = 0.05f) {
    // The small margin absorbs rounding in the summed steps: 0.5 s at 0.05 s is ten frames, and a
    // sum just under 0.5 must not add an eleventh.
    for (float t = 0; t < seconds - 1e-4f; t += dt) world.Frame(dt);
  }

  World world;
  AudioSystem audio;
  AudioSource* source = nullptr;
};

TEST_F(AudioTest, HeadlessUsesTheNullBackend) {
  EXPECT_FALSE(audio.hasDevice());
  EXPECT_EQ(audio.backendName(), "null");
}

TEST_F(AudioTest, VolumeStaysWithinZeroToOne) {
  const std::vector<std::pair<float, float>> cases = {
      {0.4f, 0.4f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {0.0f, 0.0f}};
  for (auto [asked, kept] : cases) {
    source->SetVolume(asked);
    EXPECT_FLOAT_EQ(source->volume(), kept) << asked;
  }
}

TEST_F(AudioTest, PlayPauseAndStopFollowTheCalls) {
  source->clip = MakeClip(2);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  Run(0.5f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.5f, 1e-4f);

  source->Pause();
  Run(0.5f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  EXPECT_NEAR(source->time(), 0.5f, 1e-4f) << "a paused source keeps its place";

  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f) << "Play starts from the beginning";

  // Unlike Pause, Stop also gives up the place in the clip, and frames run afterwards do not move
  // it.
  source->Stop();
  Run(0.2f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(source->isPaused());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioTest, PitchSetsHowFastTheClipRuns) {
  struct Case {
    float pitch;
    bool playingAfterHalfASecond;
  };
  // After 0.5 s the one-second clip has advanced by 0.25 s, 0.5 s and 1.25 s in turn, so only the
  // last case has passed the end.
  for (Case c : {Case{0.5f, true}, Case{1.0f, true}, Case{2.5f, false}}) {
    source->clip = MakeClip(1);
    source->SetPitch(c.pitch);
    source->Play();
    Run(0.5f);
    EXPECT_FLOAT_EQ(source->pitch(), c.pitch);
    EXPECT_EQ(source->isPlaying(), c.playingAfterHalfASecond) << c.pitch;
    source->Stop();
  }
}

TEST_F(AudioTest, ALoopingClipKeepsPlayingPastItsEnd) {
  source->clip = MakeClip(0.3f);
  source->loop = true;
  source->Play();
  Run(1.0f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.1f, 1e-3f);  // 1.0 s into a 0.3 s loop
}

TEST_F(AudioTest, AClipThatDoesNotLoopStopsAtItsEnd) {
  source->clip = MakeClip(0.3f);
  source->Play();
  // The two runs bracket the end of the clip: 0.25 s is short of 0.3 s, and 0.35 s is past it.
  Run(0.25f);
  EXPECT_TRUE(source->isPlaying());
  Run(0.1f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotsCountWithoutStartingTheSource) {
  auto knock = MakeClip(0.1f);
  source->PlayOneShot(knock);
  source->PlayOneShot(knock, 0.5f);  // overlapping shots are allowed
  EXPECT_EQ(source->oneShotsPlayed(), 2);
  EXPECT_FALSE(source->isPlaying());
  Run(0.05f);
  EXPECT_TRUE(source->TakePendingOneShots().empty()) << "the system played them this frame";
  // A null clip is ignored and does not raise the count.
  source->PlayOneShot(nullptr);
  EXPECT_EQ(source->oneShotsPlayed(), 2);
}

TEST_F(AudioTest, OneShotVolumeIsTheSourceVolumeTimesTheScaleWithinZeroToOne) {
  source->SetVolume(0.5f);
  source->PlayOneShot(MakeClip(0.1f), 0.5f);
  source->PlayOneShot(MakeClip(0.1f), 4.0f);
  // No frame has run since the calls, so both shots are still waiting in the source's queue.
  std::vector<AudioSource::OneShot> shots = source->TakePendingOneShots();
  ASSERT_EQ(shots.size(), 2u);
  // 0.5 x 0.5 gives 0.25, while 0.5 x 4 gives 2 and is cut to 1.
  EXPECT_FLOAT_EQ(shots[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(shots[1].volume, 1.0f);
}

TEST_F(AudioTest, MuteKeepsTheSourcePlaying) {
  source->clip = MakeClip(1);
  source->mute = true;
  source->Play();
  Run(0.2f);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, DeactivatingStopsTheSourceAndPlayOnAwakeRestartsIt) {
  source->clip = MakeClip(1);
  source->loop = true;
  source->playOnAwake = true;
  source->Play();
  // No frame runs in this test: stopping, leaving the live list and starting again all take effect
  // within SetActive.
  source->gameObject().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(
      std::count(AudioSource::LiveSources().begin(), AudioSource::LiveSources().end(), source), 0);
  source->gameObject().SetActive(true);
  EXPECT_TRUE(source->isPlaying()) << "the engine sound starts again on activation";
}

TEST_F(AudioTest, AMissingClipIsLoggedOnceAndPlaysNothing) {
  // Quiet mode spares the test output the expected message; the capture still counts it.
  Log::SetQuiet(true);
  LogCapture log;
  source->clip = Resources::Load<AudioClip>("sounds/x");
  Log::SetQuiet(false);
  EXPECT_EQ(source->clip, nullptr);
  EXPECT_EQ(log.Count("missing audio clip 'sounds/x'"), 1);
  source->loop = true;
  source->Play();
  source->PlayOneShot(source->clip);
  Run(0.2f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->oneShotsPlayed(), 0);
}

TEST_F(AudioTest, TheListenerHeardIsTheNewestLiveOne) {
  EXPECT_EQ(AudioListener::current(), nullptr);
  auto* first = world.CreateObject("camera 1")->AddComponent<AudioListener>();
  auto* second = world.CreateObject("camera 2")->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::current(), second);
  // Deactivating the newest listener hands the role back to the older one that is still active.
  second->gameObject().SetActive(false);
  EXPECT_EQ(AudioListener::current(), first);
}

TEST(AudioClipTest, TheGeneratedSoundsLoad) {
  for (const std::string name : {"engine", "skid", "wheel_knock", "impact", "music", "ui_click"}) {
    std::shared_ptr<AudioClip> clip = Resources::Load<AudioClip>("sounds/" + name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->channels, 1) << name;
    EXPECT_EQ(clip->sampleRate, 22050) << name;
    EXPECT_GT(clip->length(), 0.0f) << name;
    EXPECT_EQ(clip->resourcePath, "sounds/" + name);
  }
  EXPECT_NEAR(Resources::Load<AudioClip>("sounds/engine")->length(), 1.0f, 1e-3f);
}

// The sound device (OpenAL Soft on its null driver under CTest) keeps the same state as the
// null backend, and takes every kind of source without an error.
TEST(OpenALAudioTest, ADeviceKeepsTheSameStateAsTheNullBackend) {
  Time::Reset();
  World world;
  AudioSystem audio(false);
  // Skipping before the subsystem is registered leaves nothing to undo.
  if (!audio.hasDevice()) GTEST_SKIP() << "no sound device";
  world.AddSubsystem(audio);
  auto* listener = world.CreateObject("camera")->AddComponent<AudioListener>();
  auto* engineSound = world.CreateObject("engine")->AddComponent<AudioSource>();
  engineSound->clip = Resources::Load<AudioClip>("sounds/engine");
  engineSound->loop = true;
  engineSound->spatialBlend = 1;
  engineSound->minDistance = 10;
  engineSound->SetPitch(1.5f);
  engineSound->Play();
  auto* music = world.CreateObject("music")->AddComponent<AudioSource>();
  music->clip = MakeClip(0.2f);
  music->mute = true;
  music->Play();
  // The engine sound pauses at frame 15 and starts from zero at frame 20, so frames 20 to 29
  // count: 10 x 0.02 s x pitch 1.5 = 0.3 s. Shots fall on frames 0, 10 and 20, which makes three.
  // The music lasts 0.2 s, so it ends well within the 0.6 s even though it is muted.
  for (int i = 0; i < 30; ++i) {
    engineSound->transform().SetPosition({static_cast<float>(i), 0, 5});  // Doppler
    listener->transform().SetPosition({0, 0, static_cast<float>(-i) * 0.5f});
    if (i % 10 == 0) engineSound->PlayOneShot(Resources::Load<AudioClip>("sounds/wheel_knock"));
    if (i == 15) engineSound->Pause();
    if (i == 20) engineSound->Play();
    world.Frame(0.02f);
  }
  EXPECT_TRUE(engineSound->isPlaying());
  EXPECT_NEAR(engineSound->time(), 10 * 0.02f * 1.5f, 1e-3f);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(engineSound->oneShotsPlayed(), 3);
  // The source is destroyed while it is still playing, and one more frame runs so that the audio
  // system has to cope with its loss before it is removed.
  Destroy(&engineSound->gameObject());
  world.Frame(0.02f);
  world.RemoveSubsystem(audio);
}

// The mixer's two controls each scale only their own group's sources and one-shots.
TEST_F(AudioTest, TheMixerScalesEachGroupOnItsOwn) {
  auto* music = world.CreateObject("music")->AddComponent<AudioSource>();
  music->group = AudioGroup::Music;
  music->SetVolume(0.4f);
  // This source keeps its default group, which the checks below expect to follow the effects
  // control.
  source->SetVolume(0.5f);
  struct Case {
    float musicVolume, effectsVolume;  // mixer
    float heardMusic, heardEffect;
  };
  // The last case goes out of range on both controls: 1.5 counts as 1 and leaves the music at 0.4,
  // and -1 counts as 0 and silences the effect.
  const Case cases[] = {
      {1, 1, 0.4f, 0.5f}, {0.5f, 1, 0.2f, 0.5f}, {1, 0, 0.4f, 0}, {1.5f, -1, 0.4f, 0}};
  for (const Case& c : cases) {
    AudioMixer::SetVolume(AudioGroup::Music, c.musicVolume);
    AudioMixer::SetVolume(AudioGroup::Effects, c.effectsVolume);
    EXPECT_FLOAT_EQ(music->mixedVolume(), c.heardMusic) << c.musicVolume;
    EXPECT_FLOAT_EQ(source->mixedVolume(), c.heardEffect) << c.effectsVolume;
    // A one-shot's volume already includes its source's volume, so only the group control is
    // applied here; the source's 0.5 must not count a second time.
    EXPECT_FLOAT_EQ(source->mixedVolume(AudioSource::OneShot{nullptr, 1}),
                    std::clamp(c.effectsVolume, 0.0f, 1.0f));
  }
  // The last case left the music control at full, so the zero can only come from the mute.
  music->mute = true;
  EXPECT_EQ(music->mixedVolume(), 0) << "a muted source stays silent";
  // The mixer volumes are static and would otherwise carry over into later tests.
  AudioMixer::Reset();
}

}  // namespace

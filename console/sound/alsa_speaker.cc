// The ALSA speaker: the writer thread that renders the sample clock a window
// at a time, once each window lies far enough in the past that every change
// inside it is known, and hands it to the device (console/sound/alsa_pcm.h).
#include "console/sound/alsa_speaker.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

#include "console/clock.h"
#include "console/sound/alsa_pcm.h"
#include "console/sound/square_wave.h"

namespace console {
namespace {

constexpr int kWindowFrames = 256;
constexpr std::int64_t kHoldNs = AlsaSpeaker::kHoldNs;
// Silence written ahead of the first window. Sound servers pull in blocks
// and report no underrun when a block comes up short, so what the device
// holds beyond the hold must cover a block; 45 ms does through PulseAudio.
constexpr int kLeadFrames = static_cast<int>(kSampleRate * (45'000'000 + kHoldNs) / kNsPerSecond);
// A writer this late has let the device run dry (the machine stalled, or the
// process was stopped): the backlog is skipped rather than played late.
constexpr std::int64_t kLateNs = 45'000'000;
// The buffer has room for the lead and a window more.
constexpr PcmShape kPcmShape{kLeadFrames, 150'000};
constexpr std::int64_t kIdleFrames = kSampleRate;  // a second of silence stops the stream
constexpr std::size_t kMaxStamps = 4096;           // log and queue alike

// How long the destructor waits for the writer before leaving it behind: the
// game must be gone within 100 ms of its last key.
constexpr auto kEndWait = std::chrono::milliseconds(50);

}  // namespace

// --- What the speaker and its writer share, under one lock.

struct AlsaSpeakerState {
  explicit AlsaSpeakerState(std::string device) : deviceName(std::move(device)) {}

  const std::string deviceName;
  std::mutex mutex;
  std::condition_variable wake;     // the writer: a change, closing or aborting
  std::condition_variable changed;  // waiters: the device's state, or the writer's end
  std::deque<ToneStamp> queue;      // stamped, not yet taken by the writer
  std::deque<ToneStamp> log;
  int hertz = 0;           // as last stamped
  bool streaming = false;  // a stream's writer wakes for its windows, not for stamps
  SpeakerStats stats;
  bool closing = false;
  bool aborted = false;
  bool finished = false;
  // closing or aborted, for a write waiting on the device without the lock
  std::atomic<bool> ending{false};
};

namespace {

// A full queue drops its oldest stamp.
void AppendBounded(std::deque<ToneStamp>& stamps, ToneStamp stamp) {
  if (stamps.size() == kMaxStamps) stamps.pop_front();
  stamps.push_back(stamp);
}

// One stream from its anchor (the ToneOn that started it) until a second of
// silence, the speaker's end or abort, or a failure.
class Stream {
 public:
  enum class Outcome { kIdle, kEnded, kFailed };

  Stream(AlsaSpeakerState& state, Pcm& pcm, ToneStamp first)
      : state_(state), pcm_(pcm), clock_(first.monotonicNs, kSampleRate) {
    changes_.push_back({0, first.hertz});
  }

  Outcome Run() {
    for (auto written = pcm_.Start();;) {
      if (written == Pcm::Written::kFailed) return Outcome::kFailed;
      if (written == Pcm::Written::kEnding) return End();
      if (written == Pcm::Written::kAfterUnderrun) CountUnderrun();
      // The device is only ever called with the lock released: a tone must
      // never wait for the sound system.
      switch (TakeWindow()) {
        case Next::kRender:
          break;
        case Next::kStop:
          pcm_.Drop();
          return Outcome::kIdle;
        case Next::kEnd:
          return End();
        case Next::kResync:
          written = Resync();
          continue;
      }
      RenderTones(wave_, frame_, changes_, window_);
      if (!changes_.empty()) lastChangeFrame_ = changes_.back().frame;
      changes_.clear();
      written = pcm_.Write(window_);
      frame_ += kWindowFrames;
    }
  }

 private:
  enum class Next { kRender, kStop, kEnd, kResync };

  // The speaker ends or aborts: what is left is dropped, not played out.
  Outcome End() {
    pcm_.Drop();
    return Outcome::kEnded;
  }

  void CountUnderrun() {
    std::lock_guard lock(state_.mutex);
    ++state_.stats.underruns;
  }

  // Restarts the device with a fresh lead and moves the anchor so that the
  // next window starts now; changes stamped meanwhile apply at its start.
  Pcm::Written Resync() {
    pcm_.Drop();
    const auto elapsed = clock_.StartOf(frame_) - clock_.AnchorNs();
    clock_ = SampleClock(MonotonicNs() - elapsed, kSampleRate);
    CountUnderrun();
    return pcm_.Start();
  }

  // Waits until the next window lies the hold in the past and takes the
  // changes inside it, or says how the stream ends instead.
  Next TakeWindow() {
    const auto end = frame_ + kWindowFrames;
    const auto due = clock_.StartOf(end) + kHoldNs;
    std::unique_lock lock(state_.mutex);
    while (!state_.aborted && !state_.closing && MonotonicNs() < due) {
      state_.wake.wait_for(lock, std::chrono::nanoseconds(due - MonotonicNs()));
    }
    if (state_.aborted || state_.closing) return Next::kEnd;
    if (MonotonicNs() - due > kLateNs) return Next::kResync;
    const bool silent = wave_.Hertz() == 0 && changes_.empty() && state_.queue.empty();
    if (silent && frame_ - lastChangeFrame_ >= kIdleFrames) return Next::kStop;
    // Stamps are taken under this lock, so every change made now is already
    // here, and so is every change that names a time in this window; a
    // change made later than the hold after its time sounds at the start
    // of the next window.
    while (!state_.queue.empty() && clock_.FrameAt(state_.queue.front().monotonicNs) < end) {
      changes_.push_back(
          {clock_.FrameAt(state_.queue.front().monotonicNs), state_.queue.front().hertz});
      state_.queue.pop_front();
    }
    return Next::kRender;
  }

  AlsaSpeakerState& state_;
  Pcm& pcm_;
  SampleClock clock_;
  SquareWave wave_;
  std::vector<ToneChange> changes_;
  std::array<std::int16_t, kWindowFrames> window_{};
  std::int64_t frame_ = 0;
  std::int64_t lastChangeFrame_ = 0;
};

// While no stream runs: the next ToneOn, or nothing when the speaker closes.
std::optional<ToneStamp> WaitForToneOn(AlsaSpeakerState& state) {
  std::unique_lock lock(state.mutex);
  for (;;) {
    while (!state.queue.empty() && state.queue.front().hertz == 0) state.queue.pop_front();
    if (state.aborted || state.closing) return std::nullopt;
    if (!state.queue.empty()) {
      const auto first = state.queue.front();
      state.queue.pop_front();
      return first;
    }
    state.wake.wait(lock);
  }
}

void SetStreaming(AlsaSpeakerState& state, bool streaming) {
  std::lock_guard lock(state.mutex);
  state.streaming = streaming;
  if (streaming) ++state.stats.streamStarts;
}

void Play(AlsaSpeakerState& state, Pcm& pcm) {
  while (const auto first = WaitForToneOn(state)) {
    SetStreaming(state, true);
    const auto outcome = Stream(state, pcm, *first).Run();
    SetStreaming(state, false);
    if (outcome == Stream::Outcome::kIdle) continue;
    if (outcome == Stream::Outcome::kFailed) {
      std::lock_guard lock(state.mutex);
      state.stats.device = SoundDevice::kNone;
      state.queue.clear();
    }
    return;
  }
}

void SetDevice(AlsaSpeakerState& state, SoundDevice device) {
  {
    std::lock_guard lock(state.mutex);
    state.stats.device = device;
  }
  state.changed.notify_all();
}

// The writer thread: the device opened, then streams played until the end.
void RunWriter(std::shared_ptr<AlsaSpeakerState> state) {
  const auto api = LoadAlsa();
  auto pcm = api ? Pcm::Open(*api, state->deviceName, kPcmShape, state->ending) : std::nullopt;
  SetDevice(*state, pcm ? SoundDevice::kReady : SoundDevice::kNone);
  if (pcm) Play(*state, *pcm);
  pcm.reset();
  {
    std::lock_guard lock(state->mutex);
    state->finished = true;
  }
  state->changed.notify_all();
}

// The writer takes no signals: they belong to the main thread, whose
// blocking reads they must interrupt. Faults stay deliverable. Without a
// thread the speaker is silent, as without a device, and the main thread
// gets its signals back either way.
std::thread StartWithSignalsBlocked(const std::shared_ptr<AlsaSpeakerState>& state) {
  sigset_t all;
  sigfillset(&all);
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigdelset(&all, fault);
  sigset_t previous;
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  std::thread writer;
  try {
    writer = std::thread(RunWriter, state);
  } catch (const std::system_error&) {
    state->stats.device = SoundDevice::kNone;
    state->finished = true;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return writer;
}

}  // namespace

AlsaSpeaker::AlsaSpeaker(std::string deviceName)
    : state_(std::make_shared<AlsaSpeakerState>(std::move(deviceName))),
      writer_(StartWithSignalsBlocked(state_)) {}

// Ends the writer and waits for it a bounded time.
AlsaSpeaker::~AlsaSpeaker() {
  std::unique_lock lock(state_->mutex);
  state_->closing = true;
  state_->ending = true;
  state_->wake.notify_all();
  const bool finished = state_->changed.wait_for(lock, kEndWait, [&] { return state_->finished; });
  lock.unlock();
  // A writer stuck in a frozen sound system keeps its own share of the state.
  if (finished) {
    if (writer_.joinable()) writer_.join();
  } else {
    writer_.detach();
  }
}

// The clock is read first: a change without a time sounds when it was made,
// not when the lock was had.
void AlsaSpeaker::ToneOn(int hertz, ToneTime at) {
  const std::int64_t now = MonotonicNs();
  Stamp(hertz > 0 ? hertz : 0, at, now);
}

void AlsaSpeaker::ToneOff(ToneTime at) {
  const std::int64_t now = MonotonicNs();
  Stamp(0, at, now);
}

// Records a change and hands it to the writer; a change to the tone already
// sounding is none.
void AlsaSpeaker::Stamp(int hertz, ToneTime at, std::int64_t nowNs) {
  {
    std::lock_guard lock(state_->mutex);
    if (hertz == state_->hertz || state_->aborted) return;
    state_->hertz = hertz;
    const ToneStamp stamp{at.value_or(nowNs), hertz, nowNs - at.value_or(nowNs)};
    AppendBounded(state_->log, stamp);
    // Until the device is ready tones are silent: nothing is queued for later.
    if (state_->stats.device != SoundDevice::kReady || state_->closing) return;
    // A writer this far behind plays the backlog as one late window anyway;
    // the newest stamp must stay, or a dropped ToneOff leaves a tone on.
    AppendBounded(state_->queue, stamp);
    // Waking a streaming writer would only cost the game's thread its time.
    if (state_->streaming) return;
  }
  state_->wake.notify_one();
}

// Silence at once: what is queued is dropped and every later tone ignored.
void AlsaSpeaker::Abort() {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->aborted) return;
    if (state_->hertz != 0) AppendBounded(state_->log, {MonotonicNs(), 0, 0});
    state_->hertz = 0;
    state_->aborted = true;
    state_->ending = true;
    state_->queue.clear();
  }
  state_->wake.notify_all();
}

std::vector<ToneStamp> AlsaSpeaker::StampLog() const {
  std::lock_guard lock(state_->mutex);
  return {state_->log.begin(), state_->log.end()};
}

SpeakerStats AlsaSpeaker::Stats() const {
  std::lock_guard lock(state_->mutex);
  return state_->stats;
}

SoundDevice AlsaSpeaker::WaitForDevice(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait_for(lock, timeout,
                           [&] { return state_->stats.device != SoundDevice::kOpening; });
  return state_->stats.device;
}

}  // namespace console

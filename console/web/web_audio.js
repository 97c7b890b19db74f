// The page's half of the WebAudio speaker: a square wave made sample by
// sample, switched at exact frames of the audio clock. The wait clock
// (performance.now()) is mapped to those frames by an offset taken once,
// when the audio starts, plus a lead that gives a late-waking wait room to
// place its tone change before that frame is played.
"use strict";

// The wave itself, shared by the audio thread's processor and the fallback
// on the page's own thread. A change is {frame, hertz}; hertz 0 is silence.
// A new frequency starts on a rising edge, as a PC speaker's timer does.
class WortfinkSquareWave {
  constructor(sampleRate, amplitude) {
    this.sampleRate = sampleRate;
    this.amplitude = amplitude;
    this.changes = [];
    this.hertz = 0;
    this.phase = 0;
  }

  schedule(change) {
    let at = this.changes.length;
    while (at > 0 && this.changes[at - 1].frame > change.frame) --at;
    this.changes.splice(at, 0, change);
  }

  silence() {
    this.changes = [];
    this.set(0);
  }

  set(hertz) {
    if (hertz === this.hertz) return;
    this.hertz = hertz;
    this.phase = 0;
  }

  // Fills out with the frames from firstFrame on.
  render(out, firstFrame) {
    for (let i = 0; i < out.length; ++i) {
      while (this.changes.length > 0 && this.changes[0].frame <= firstFrame + i) {
        this.set(this.changes.shift().hertz);
      }
      if (this.hertz === 0) {
        out[i] = 0;
        continue;
      }
      out[i] = this.phase < 0.5 ? this.amplitude : -this.amplitude;
      this.phase += this.hertz / this.sampleRate;
      if (this.phase >= 1) this.phase -= 1;
    }
  }
}

const WortfinkAudio = (() => {
  // A quarter of full scale, as in the terminal build: loud enough for a
  // square wave, and no sum of anything reaches 1.
  const kAmplitude = 0.25;
  // Longer than a page's timer wakes late (the console chains its waits
  // within 40 ms) on top of the audio's own output latency.
  const kLeadSeconds = 0.06;
  const kProcessorName = "wortfink-square-wave";

  function processorSource() {
    return `${WortfinkSquareWave.toString()}
class WortfinkSquareWaveProcessor extends AudioWorkletProcessor {
  constructor() {
    super();
    this.wave = new WortfinkSquareWave(sampleRate, ${kAmplitude});
    this.port.onmessage = (event) => {
      if (event.data.silence) this.wave.silence();
      else this.wave.schedule(event.data);
    };
  }
  process(inputs, outputs) {
    this.wave.render(outputs[0][0], currentFrame);
    return true;
  }
}
registerProcessor("${kProcessorName}", WortfinkSquareWaveProcessor);`;
  }

  // The audio rests (its context suspended) once the game waits for a key
  // and the last tone change has sounded this long ago.
  const kRestAfterMs = 250;
  // The audio is made in blocks of this many frames.
  const kQuantumFrames = 128;
  const kPendingCapacity = 256;

  class Audio {
    // workletUrl: the processor as a file of the page's origin (as a site
    // under a Content-Security-Policy needs it); null: made here.
    constructor(workletUrl = null) {
      this.workletUrl = workletUrl;
      this.context = null;
      this.post = null;  // sends a change to the wave; null until the wave is made
      this.running = false;  // tone changes can be placed on the audio clock
      this.pending = [];  // tone changes {hertz, atMs} that wait for that
      this.offsetSeconds = 0;
      this.lastChangeMs = 0;
      this.restTimer = 0;
      this.waking = false;
      this.resting = null;  // the suspension under way, if any
    }

    // On the key that asked for sound. Any failure leaves the game silent.
    start() {
      if (this.context) return;
      try {
        this.context = new AudioContext({latencyHint: "interactive"});
      } catch (error) {
        console.info("wortfink: no audio:", error);
        return;
      }
      const context = this.context;
      const wave = context.audioWorklet ? this.startWorklet(context) : this.startOscillator(context);
      wave.then((post) => {
        this.post = post;
        this.wake();
      }).catch((error) => console.info("wortfink: no audio:", error));
    }

    // Runs the context and takes the offset from the wait clock to the audio
    // clock anew (a suspended context's clock stood still), then places what
    // waited for it; should the first of those be due already, all of them
    // move later together, so that the notes keep their lengths.
    async wake() {
      if (this.waking || !this.post) return;
      this.waking = true;
      const context = this.context;
      await this.resting;
      context.resume().catch(() => {});
      await Audio.whenRunning(context);
      const sampleRate = context.sampleRate;
      this.offsetSeconds = context.currentTime - performance.now() / 1000 + kLeadSeconds +
          (context.baseLatency || 0);
      if (this.pending.length > 0) {
        const first = this.pending[0].atMs / 1000 + this.offsetSeconds;
        const earliest = context.currentTime + kQuantumFrames / sampleRate;
        if (first < earliest) this.offsetSeconds += earliest - first;
      }
      this.waking = false;
      this.running = true;
      if (this.pending.length === 0) return this.rest();
      for (const change of this.pending.splice(0)) this.place(change.hertz, change.atMs);
    }

    // The game waits for a key: once the last change has sounded, the audio
    // rests, so that a waiting game costs nothing.
    rest() {
      if (!this.running) return;
      clearTimeout(this.restTimer);
      const due = this.lastChangeMs + kLeadSeconds * 1000 + kRestAfterMs - performance.now();
      this.restTimer = setTimeout(() => {
        this.running = false;
        this.resting = this.context.suspend().catch(() => {});
      }, Math.max(due, 0));
    }

    // A page opened from a file has no origin a blob: URL could share, so
    // without a file the processor comes as a data: URL.
    async startWorklet(context) {
      await context.audioWorklet.addModule(this.workletUrl ||
          `data:text/javascript;charset=utf-8,${encodeURIComponent(processorSource())}`);
      const node = new AudioWorkletNode(
          context, kProcessorName, {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1]});
      node.connect(context.destination);
      return (message) => node.port.postMessage(message);
    }

    // Where the page is no secure context (plain http from another host)
    // there is no AudioWorklet: the browser's own square wave (band-limited,
    // so a touch softer) switched by a gain, both scheduled at the same
    // frames on the audio thread.
    async startOscillator(context) {
      const oscillator = context.createOscillator();
      const gain = context.createGain();
      oscillator.type = "square";
      gain.gain.value = 0;
      oscillator.connect(gain);
      gain.connect(context.destination);
      oscillator.start();
      return (message) => {
        const level = gain.gain;
        if (message.silence) {
          level.cancelScheduledValues(0);
          level.setValueAtTime(0, context.currentTime);
          return;
        }
        const at = message.frame / context.sampleRate;
        if (message.hertz > 0) oscillator.frequency.setValueAtTime(message.hertz, at);
        level.setValueAtTime(message.hertz > 0 ? kAmplitude : 0, at);
      };
    }

    static whenRunning(context) {
      return new Promise((resolve) => {
        const check = () => {
          if (context.state !== "running") return;
          context.removeEventListener("statechange", check);
          resolve();
        };
        context.addEventListener("statechange", check);
        check();
      });
    }

    // atMs on the wait clock, NaN for now.
    tone(hertz, atMs) {
      if (!this.context) return;
      const at = Number.isNaN(atMs) ? performance.now() : atMs;
      clearTimeout(this.restTimer);
      this.lastChangeMs = at;
      if (this.running) return this.place(hertz, at);
      // Audio that never starts must not gather changes for ever.
      if (this.pending.length >= kPendingCapacity) this.pending.shift();
      this.pending.push({hertz, atMs: at});
      this.wake();
    }

    place(hertz, atMs) {
      const frame = Math.round((atMs / 1000 + this.offsetSeconds) * this.context.sampleRate);
      this.post({frame, hertz});
    }

    silence() {
      this.pending.length = 0;
      if (this.post) this.post({silence: true});
    }

    // The processor's source, for the build to write as a file.
    static processorSource() {
      return processorSource();
    }
  }

  return Audio;
})();

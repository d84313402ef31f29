// SPDX-License-Identifier: MIT
// The page's sound output: plays the frames the page sends, 128 at a time,
// and tells the page how many it took so that it sends as many again. The
// resampling and the rate control happen before, in the reader's own audio
// path; this only bridges to the audio thread.
class NubroOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Float32Array(1 << 15);
    this.read = 0;
    this.write = 0;
    this.taken = 0;
    this.port.onmessage = (event) => {
      const frames = event.data;
      for (let i = 0; i < frames.length; i++) {
        this.ring[this.write] = frames[i];
        this.write = (this.write + 1) & (this.ring.length - 1);
      }
    };
  }
  process(inputs, outputs) {
    const out = outputs[0][0];
    for (let i = 0; i < out.length; i++) {
      if (this.read === this.write) {
        out[i] = 0;
      } else {
        out[i] = this.ring[this.read];
        this.read = (this.read + 1) & (this.ring.length - 1);
      }
    }
    for (let c = 1; c < outputs[0].length; c++) outputs[0][c].set(out);
    this.taken += out.length;
    if (this.taken >= 512) {
      this.port.postMessage(this.taken);
      this.taken = 0;
    }
    return true;
  }
}
registerProcessor('nubro-output', NubroOutput);

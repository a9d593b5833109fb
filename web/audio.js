// Sound for both pages: the card's blocks as AudioBuffers, scheduled back
// to back a short time ahead, each at the time the card played it.
// Browsers start sound only after a click or a key, so `start` is called
// from those; a silent page (the test modes) never makes a context.
'use strict';

function pageAudio(silent) {
  return {
    context: null,
    next: 0,     // context time at which the next block would start
    base: null,  // context time of the run's virtual time 0
    lead: 0.05,  // seconds of sound kept queued
    // True when there is a context to play into.
    start() {
      if (silent) return false;
      if (!this.context) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return false;
        this.context = new Context();
      }
      this.context.resume();
      return true;
    },
    queue(bytes, rate, whenMs) {
      const ctx = this.context;
      if (!ctx || ctx.state !== 'running') return;
      if (this.base === null) this.base = ctx.currentTime + this.lead - whenMs / 1000;
      const buffer = ctx.createBuffer(1, bytes.length, rate);
      const samples = buffer.getChannelData(0);
      for (let i = 0; i < bytes.length; ++i) samples[i] = (bytes[i] - 128) / 128;
      let at = this.base + whenMs / 1000;
      // Behind the clock (the page was busy): play at once and move the
      // base, so the sound stays in step with the picture from here on.
      const earliest = Math.max(this.next, ctx.currentTime + 0.005);
      if (at < earliest) {
        this.base += earliest - at;
        at = earliest;
      }
      const source = ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(ctx.destination);
      source.start(at);
      this.next = at + buffer.duration;
    },
    reset() {
      this.base = null;
      this.next = 0;
    },
  };
}

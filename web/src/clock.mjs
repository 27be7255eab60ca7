// A chess clock: each side's time, the increment added after each of its
// moves. Times in milliseconds; `now` comes from the caller (testable).
export const TIME_CONTROLS = { "5+0": [5, 0], "10+5": [10, 5], "15+10": [15, 10], "3+2": [3, 2] };

export class Clock {
  constructor(minutes, incrementSeconds) {
    this.base = minutes * 60000;
    this.inc = incrementSeconds * 1000;
    this.left = { w: this.base, b: this.base };
    this.running = null; // the side whose time runs
    this.since = 0;
  }

  static parse(name) {
    const tc = TIME_CONTROLS[name];
    return tc ? new Clock(tc[0], tc[1]) : null;
  }

  get name() {
    return `${this.base / 60000}+${this.inc / 1000}`;
  }

  remaining(color, now) {
    const left = this.left[color] - (this.running === color ? now - this.since : 0);
    return Math.max(0, left);
  }

  // The side that has run out of time, or null.
  flagged(now) {
    return this.running && this.remaining(this.running, now) === 0 ? this.running : null;
  }

  // The time of `color` runs from now (the time of the side whose clock ran is kept).
  start(color, now) {
    if (this.running) this.left[this.running] = this.remaining(this.running, now);
    this.running = color;
    this.since = now;
  }

  // `color` has moved: its time stops, with the increment; the other side's runs.
  moved(color, now) {
    const ran = this.running === color;
    this.start(color === "w" ? "b" : "w", now);
    if (ran) this.left[color] += this.inc;
  }

  stop(now) {
    if (this.running) this.left[this.running] = this.remaining(this.running, now);
    this.running = null;
  }

  // The clock part of "go" for the engine.
  goLine(now) {
    const t = (c) => Math.max(1, Math.round(this.remaining(c, now)));
    return `go wtime ${t("w")} btime ${t("b")} winc ${this.inc} binc ${this.inc}`;
  }
}

// "4:05", "0:09.3" (tenths in the last ten seconds).
export function clockText(ms) {
  if (ms < 10000) return `0:0${(Math.floor(ms / 100) / 10).toFixed(1)}`;
  const s = Math.ceil(ms / 1000);
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, "0")}`;
}

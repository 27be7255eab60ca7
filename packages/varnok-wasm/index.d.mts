/** The options of createEngine. */
export interface EngineOptions {
  /** Search threads: 1 by default, at most 128; always 1 where threadsSupported() is false. */
  threads?: number;
  /** The build with one thread (varnok-single.js), even where threads could run; by default only where they cannot. */
  single?: boolean;
  /**
   * Where varnok.js lies, with varnok.wasm, varnok.worker.js, varnok-single.js and varnok-single.wasm beside it: a URL
   * (relative to the page), or under node also a file path. By default the files the module names itself, which
   * bundlers copy (Vite, webpack) or which lie beside the bundle (esbuild).
   */
  url?: string | URL;
  /**
   * The engine's command-line words, in a browser as under node: `["--extended"]` offers the extended options (MultiPV,
   * UCI_Elo, ...) in the `uci` reply; a command such as `["bench"]` or `["perft", "4"]` runs that one command and ends.
   */
  args?: string[];
  /** Receives the engine's error output, line by line. */
  onStderr?: (line: string) => void;
}

/** A running engine, in a worker of its own. */
export interface Engine {
  /** The search threads it was started with (1 with the single build). */
  readonly threads: number;
  /** Receive every output line (without its newline); lines that came before the first listener are handed to it first. */
  addListener(listener: (line: string) => void): void;
  removeListener(listener: (line: string) => void): void;
  /** Send one UCI line (or several, one per line). Throws once the engine has ended. */
  send(line: string): void;
  /** No more input, as when a GUI closes the engine's standard input: a running finite search is answered, then the engine ends. */
  endInput(): void;
  /** Resolves with the exit status once the engine has ended. */
  readonly exited: Promise<number>;
  /** Send "quit" and resolve with the exit status; the worker is ended after timeoutMs (2000) at the latest. */
  quit(timeoutMs?: number): Promise<number>;
}

/**
 * Start an engine; resolves once its first line is out, rejects when it ends before. A page that is not cross-origin
 * isolated gets the build with one thread. With threads above 1 the engine is sent `setoption name Threads value N`
 * once it has started (its answer, `threads=N`, is among the first lines).
 */
export function createEngine(options?: EngineOptions): Promise<Engine>;

/** Whether the engine can search with threads here: under node always; in a browser on a cross-origin isolated page. */
export function threadsSupported(): boolean;

/** Whether the engine can run here: under node always; in a browser with workers and WebAssembly. */
export function engineSupported(): boolean;
